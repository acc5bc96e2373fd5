// Reads whole entries out of one ZIP archive: a file, or a block of memory such as the locked
// bytes of an executable resource (read in place, never copied). One disk, no archive comment,
// fewer than 1000 entries; entries stored or deflated, optionally under traditional PKWARE
// encryption. Entry names use "\" separators and are matched ignoring ASCII case, through a
// hash index of the names built when the directory is read.
#pragma once

#include "DMDef.h"

#include <zlib.h>

namespace DM {

// The records of the archive format: signatures, fixed sizes and the offsets of the fields read.
namespace ZipFormat {
const DWORD kEndRecordSize = 22;
const DWORD kEndSignature = 0x06054B50;
const DWORD kCentralSignature = 0x02014B50;
const DWORD kLocalSignature = 0x04034B50;
const DWORD kCentralSize = 46;
const DWORD kLocalSize = 30;
const DWORD kCryptHeaderSize = 12;   // the traditional encryption's header before the data
// Fields of the end record, of a central directory entry and of a local header, by offset.
const DWORD kEndEntryCount = 8;
const DWORD kEndDirectorySize = 12;
const DWORD kCentralFlags = 8;
const DWORD kCentralMethod = 10;
const DWORD kCentralTime = 12;
const DWORD kCentralDate = 14;
const DWORD kCentralCompressedSize = 20;
const DWORD kCentralUncompressedSize = 24;
const DWORD kCentralNameLength = 28;
const DWORD kCentralExtraLength = 30;
const DWORD kCentralCommentLength = 32;
const DWORD kCentralLocalOffset = 42;
const DWORD kLocalFlags = 6;
const DWORD kLocalMethod = 8;
const DWORD kLocalTimeHigh = 11;   // the high byte of the modification time
const DWORD kLocalCrcHigh = 17;    // the high byte of the CRC
const DWORD kLocalCompressedSize = 18;
const DWORD kLocalUncompressedSize = 22;
const DWORD kLocalNameLength = 26;
const DWORD kLocalExtraLength = 28;
// General-purpose flags, and the method of an entry stored as it is.
const WORD kFlagEncrypted = 0x0001;
const WORD kFlagDeflateOptions = 0x0006;
const WORD kFlagDataDescriptor = 0x0008;
const WORD kFlagsOffline = 0x0070;   // enhanced deflate, patch data, strong encryption
const WORD kMethodStored = 0;
} // namespace ZipFormat

// What a search fills in.
struct ZipEntryInfo
{
    wchar_t szFileName[MAX_PATH];   // the name as converted from the OEM code page, "\" separators
    wchar_t szComment[64];          // always empty
    DWORD dwCompressedSize;         // from the central directory
    DWORD dwUncompressedSize;       // from the central directory
    FILETIME ftLastWriteTime;       // the entry's DOS stamp, local time
    DWORD dwFileAttributes;         // FILE_ATTRIBUTE_* built from the flags and the method
    int nIndex;                     // position in the directory
};

// A running search: what FindFirstEntry answers as a HANDLE.
struct ZipFindHandle
{
    wchar_t szName[MAX_PATH];
    int nNextIndex;
};

// The result of a read: the holder owns pData (released by Free, or by the destructor).
// The remaining fields are the state of the traditional cipher while an entry is decrypted.
class ZipEntryData
{
public:
    ZipEntryData();
    ~ZipEntryData();
    ZipEntryData(const ZipEntryData&) = delete;
    ZipEntryData& operator=(const ZipEntryData&) = delete;

    // Empty without freeing (the data now belongs to whoever took pData).
    void Clear();
    // Frees the data and empties.
    void Free();
    // The size of the data held; 0 when none is held.
    DWORD GetSize() const;
    const BYTE* GetData() const { return pData; }

    // Traditional PKWARE decryption.
    void InitKeys(const char* password);
    // Decrypts the 12-byte encryption header; true when its last byte is check.
    bool CheckHeader(const BYTE* header, BYTE check);
    // Decrypts size bytes in place, continuing the key state of CheckHeader.
    void Decrypt(BYTE* data, DWORD size);

    BYTE* pData;
    DWORD dwSize;
    const z_crc_t* pCrcTable;
    DWORD dwKeys[3];

private:
    void UpdateKeys(BYTE plain);
    BYTE DecryptByte() const;
};

class ZipReader
{
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // false for a null path or a file that does not open (an open archive then stays open);
    // otherwise the previous archive is closed and the new one's directory read.
    bool OpenFile(const wchar_t* path);
    // The resource's locked bytes become the archive; the module must stay loaded while open.
    // A resource that cannot be found, is empty or cannot be locked changes nothing.
    bool OpenResource(HINSTANCE module, const wchar_t* name, const wchar_t* type);
    void Close();
    bool IsOpen() const;
    // Exchanges everything the two readers hold, open archive and password included: a new
    // archive can be opened into a fresh reader and take the place of this one only once it
    // opened.
    void Swap(ZipReader& other);

    // At most 62 characters; opening an archive clears it, so set it after opening.
    bool SetPassword(const char* password);

    // Searches by name ("\" separators, ASCII case ignored, no wildcards). Answers a handle
    // for FindNextEntry and FindClose, or INVALID_HANDLE_VALUE when nothing matches.
    HANDLE FindFirstEntry(const wchar_t* name, ZipEntryInfo* info);
    bool FindNextEntry(ZipFindHandle* handle, ZipEntryInfo* info);
    bool FindClose(HANDLE handle);

    // Reads the entry whole into out, which must hold no data. On failure out is unchanged.
    bool ReadEntry(int index, ZipEntryData* out);
    bool ReadEntryByName(const wchar_t* name, ZipEntryData* out);

    // The entries of the open archive's directory; 0 when closed.
    int GetEntryCount() const;

    // Raw access at the one shared position.
    DWORD Read(void* buffer, DWORD count);
    DWORD Seek(LONG distance, DWORD method);

protected:
    // Takes size bytes at data as the archive (memory mode); tag marks the reader open and is
    // what IsOpen sees (the resource handle for a resource). The block is not owned.
    bool OpenBlock(HANDLE tag, const void* data, DWORD size);

private:
    bool ReadDirectory();
    // The entry's name converted from the OEM code page into out (zero-filled); false for a
    // name that cannot be found (empty, or too long for the name buffers).
    bool ConvertName(int index, wchar_t (&out)[MAX_PATH]) const;
    // The name index: entries chained by the hash of their name with A-Z folded, in directory
    // order. Without it (no memory) searches walk the whole directory.
    void BuildIndex();
    void FreeIndex();
    static DWORD HashName(const wchar_t* name);
    bool ReadAt(DWORD offset, void* buffer, DWORD count);
    bool Inflate(const BYTE* src, DWORD srcSize, BYTE* dest, DWORD destSize);
    void FillInfo(int index, const wchar_t* name, ZipEntryInfo* info) const;

    HANDLE m_hArchive;              // file handle, or the resource handle in memory mode
    const BYTE* m_pMemory;          // memory mode: the archive bytes, not owned
    DWORD m_dwPos;
    DWORD m_dwSize;
    DWORD m_dwArchiveSize;          // both modes: what every offset is checked against
    BYTE m_endRecord[ZipFormat::kEndRecordSize];
    const BYTE** m_ppEntries;       // into m_pDirectory, in directory order
    BYTE* m_pDirectory;
    char m_szPassword[64];
    int* m_pBuckets;                // first entry of each bucket, -1 for none
    int* m_pNextInBucket;           // per entry: the next entry of its bucket, -1 for none
    DWORD* m_pNameHashes;           // per entry
    DWORD m_nBucketMask;            // buckets - 1; 0 without an index
};

} // namespace DM
