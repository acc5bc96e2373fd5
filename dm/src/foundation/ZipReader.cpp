/*
 * Reads ZIP archives from a file or from a block of memory, such as a module resource, and returns
 * entries decrypted and inflated in memory. The open methods end in ReadDirectory, which loads and
 * checks the central directory and builds a hash index over the entry names. Searches go through
 * that index to an entry number, and ReadEntry turns the number into a malloc buffer owned by a
 * ZipEntryData. Reads share one archive position and nothing locks, so calls on one reader must
 * not overlap between threads.
 */
#include "ZipReader.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <new>
#include <utility>

namespace DM {

using namespace ZipFormat;

namespace {

// ReadDirectory refuses an archive that announces more entries than this, which also bounds the
// index allocations.
const int kMaxEntries = 999;
const DWORD kLongestPassword = 62;
// Deflate cannot expand a byte of input into more than 1032 bytes of output (a 258-byte match
// in two 1-bit codes), so a larger announced size could never be filled.
const unsigned long long kMaxInflateRatio = 1032;

// ZIP fields are little-endian and may lie at odd addresses, so they are put together byte by
// byte: 0x34 0x12 gives 0x1234.
WORD Get16(const BYTE* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}

DWORD Get32(const BYTE* p)
{
    // Each byte is widened before its shift; as an int, a high byte of 0x80 or more shifted by 24
    // would run into the sign bit.
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

// Entry names compare ignoring the case of A-Z only.
bool SameNameAscii(const wchar_t* a, const wchar_t* b)
{
    for (;; ++a, ++b) {
        wchar_t x = *a, y = *b;
        if (x >= L'A' && x <= L'Z')
            x = (wchar_t)(x + (L'a' - L'A'));
        if (y >= L'A' && y <= L'Z')
            y = (wchar_t)(y + (L'a' - L'A'));
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

} // namespace

// ZipEntryData -----------------------------------------------------------------------------

ZipEntryData::ZipEntryData() : pData(nullptr), dwSize(0), pCrcTable(nullptr), dwKeys{0, 0, 0}
{
}

ZipEntryData::~ZipEntryData()
{
    Free();
}

// Forgets the buffer without freeing it, so it is only right once the buffer has been freed or has
// another owner.
void ZipEntryData::Clear()
{
    pData = nullptr;
    dwSize = 0;
}

// The pointer is null afterwards, so a second call, or the destructor after an explicit call, does
// nothing. ReadEntry also accepts the object again.
void ZipEntryData::Free()
{
    free(pData);
    Clear();
}

DWORD ZipEntryData::GetSize() const
{
    return pData ? dwSize : 0;
}

// One step of ZIP's traditional cipher, fed with the plain byte. The order matters: the second key
// uses the new first key, and the third uses the top byte of the new second key. InitKeys must
// have set pCrcTable.
void ZipEntryData::UpdateKeys(BYTE plain)
{
    dwKeys[0] = (DWORD)pCrcTable[(dwKeys[0] ^ plain) & 0xFF] ^ (dwKeys[0] >> 8);
    dwKeys[1] += dwKeys[0] & 0xFF;
    dwKeys[1] = dwKeys[1] * 134775813u + 1;
    dwKeys[2] = (DWORD)pCrcTable[(dwKeys[2] ^ (dwKeys[1] >> 24)) & 0xFF] ^ (dwKeys[2] >> 8);
}

BYTE ZipEntryData::DecryptByte() const
{
    // Cut to 16 bits, the product is at most 65535 * 65534, which still fits a DWORD. The keys do
    // not change here; UpdateKeys moves them on.
    DWORD temp = (dwKeys[2] | 2) & 0xFFFF;
    return (BYTE)((temp * (temp ^ 1)) >> 8);
}

// Restarts the key stream, so it comes before CheckHeader for every entry. A null password leaves
// the plain starting keys.
void ZipEntryData::InitKeys(const char* password)
{
    pCrcTable = get_crc_table();
    dwKeys[0] = 0x12345678;
    dwKeys[1] = 0x23456789;
    dwKeys[2] = 0x34567890;
    for (const char* p = password; p && *p; ++p)
        UpdateKeys((BYTE)*p);
}

// Decrypts the header that precedes the entry's data and compares only its last byte. The header
// has to be run through even though its text is thrown away, because Decrypt carries on with the
// keys it leaves behind.
bool ZipEntryData::CheckHeader(const BYTE* header, BYTE check)
{
    BYTE plain = 0;
    for (DWORD i = 0; i < kCryptHeaderSize; ++i) {
        plain = (BYTE)(header[i] ^ DecryptByte());
        UpdateKeys(plain);
    }
    return plain == check;
}

// Works in place and strictly from front to back, since each key state depends on all plain bytes
// before it.
void ZipEntryData::Decrypt(BYTE* data, DWORD size)
{
    for (DWORD i = 0; i < size; ++i) {
        BYTE plain = (BYTE)(data[i] ^ DecryptByte());
        UpdateKeys(plain);
        data[i] = plain;
    }
}

// ZipReader --------------------------------------------------------------------------------

ZipReader::ZipReader()
    : m_hArchive(INVALID_HANDLE_VALUE), m_pMemory(nullptr), m_dwPos(0), m_dwSize(0),
      m_dwArchiveSize(0), m_endRecord{}, m_ppEntries(nullptr), m_pDirectory(nullptr),
      m_szPassword{}, m_pBuckets(nullptr), m_pNextInBucket(nullptr), m_pNameHashes(nullptr),
      m_nBucketMask(0)
{
}

ZipReader::~ZipReader()
{
    Close();
}

bool ZipReader::OpenFile(const wchar_t* path)
{
    if (!path)
        return false;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The old archive is closed only once the new file is open, so a bad path leaves it usable. If
    // the directory then proves bad, the reader ends up closed.
    Close();
    m_hArchive = file;
    if (!ReadDirectory()) {
        Close();
        return false;
    }
    return true;
}

bool ZipReader::OpenResource(HINSTANCE module, const wchar_t* name, const wchar_t* type)
{
    HRSRC resource = FindResourceW(module, name, type);
    if (!resource)
        return false;
    DWORD size = SizeofResource(module, resource);
    if (!size)
        return false;
    HGLOBAL loaded = LoadResource(module, resource);
    if (!loaded)
        return false;
    const void* data = LockResource(loaded);
    if (!data)
        return false;
    // The resource handle serves only as the non-null tag that marks the reader open; the bytes
    // are read from the locked memory.
    return OpenBlock(reinterpret_cast<HANDLE>(resource), data, size);
}

// The block is borrowed, neither copied nor freed here, so it must stay valid until Close. The tag
// may not be null or INVALID_HANDLE_VALUE, or IsOpen would report the reader closed.
bool ZipReader::OpenBlock(HANDLE tag, const void* data, DWORD size)
{
    if (!tag || tag == INVALID_HANDLE_VALUE || !data)
        return false;
    Close();
    m_hArchive = tag;
    m_pMemory = static_cast<const BYTE*>(data);
    m_dwPos = 0;
    m_dwSize = size;
    if (!ReadDirectory()) {
        Close();
        return false;
    }
    return true;
}

void ZipReader::Close()
{
    // With a memory block m_hArchive is just a tag and must not reach CloseHandle, so this case is
    // tested first.
    if (m_pMemory) {
        m_pMemory = nullptr;
        m_dwPos = 0;
        m_dwSize = 0;
    } else if (IsOpen()) {
        CloseHandle(m_hArchive);
    }
    // Also clears up after a ReadDirectory that failed halfway, and does no harm on a reader that
    // was never opened.
    free(m_ppEntries);
    m_ppEntries = nullptr;
    free(m_pDirectory);
    m_pDirectory = nullptr;
    FreeIndex();
    memset(m_endRecord, 0, sizeof(m_endRecord));
    m_dwArchiveSize = 0;
    m_hArchive = INVALID_HANDLE_VALUE;
}

bool ZipReader::IsOpen() const
{
    return m_hArchive && m_hArchive != INVALID_HANDLE_VALUE;
}

// Exchanges the whole state, password included. The entry pointers stay valid because the
// directory block they point into changes owner without moving. A member added to the class has to
// be added here too.
void ZipReader::Swap(ZipReader& other)
{
    std::swap(m_hArchive, other.m_hArchive);
    std::swap(m_pMemory, other.m_pMemory);
    std::swap(m_dwPos, other.m_dwPos);
    std::swap(m_dwSize, other.m_dwSize);
    std::swap(m_dwArchiveSize, other.m_dwArchiveSize);
    std::swap(m_endRecord, other.m_endRecord);
    std::swap(m_ppEntries, other.m_ppEntries);
    std::swap(m_pDirectory, other.m_pDirectory);
    std::swap(m_szPassword, other.m_szPassword);
    std::swap(m_pBuckets, other.m_pBuckets);
    std::swap(m_pNextInBucket, other.m_pNextInBucket);
    std::swap(m_pNameHashes, other.m_pNameHashes);
    std::swap(m_nBucketMask, other.m_nBucketMask);
}

bool ZipReader::SetPassword(const char* password)
{
    if (!password)
        return false;
    // Looks one character past the limit: 62 characters are accepted, and 63 or more are refused
    // with the former password kept.
    size_t length = strnlen(password, kLongestPassword + 1);
    if (length > kLongestPassword)
        return false;
    memcpy(m_szPassword, password, length);
    m_szPassword[length] = 0;
    return true;
}

int ZipReader::GetEntryCount() const
{
    // Read from the end record each time; ReadDirectory has checked it against kMaxEntries before
    // an open succeeds.
    return IsOpen() ? Get16(m_endRecord + kEndEntryCount) : 0;
}

DWORD ZipReader::Read(void* buffer, DWORD count)
{
    if (m_pMemory) {
        if (!count || m_dwPos >= m_dwSize)
            return 0;
        // A read near the end comes up short: at position 90 of 100, a request for 20 gives 10.
        // ReadAt treats that as failure.
        DWORD n = m_dwSize - m_dwPos < count ? m_dwSize - m_dwPos : count;
        memcpy(buffer, m_pMemory + m_dwPos, n);
        m_dwPos += n;
        return n;
    }
    if (!IsOpen())
        return 0;
    DWORD read = 0;
    if (!ReadFile(m_hArchive, buffer, count, &read, NULL))
        return 0;
    return read;
}

DWORD ZipReader::Seek(LONG distance, DWORD method)
{
    if (!IsOpen())
        return 0;
    if (!m_pMemory)
        return SetFilePointer(m_hArchive, distance, NULL, method);
    switch (method) {
    case FILE_BEGIN:
        m_dwPos = (DWORD)distance;
        break;
    case FILE_CURRENT:
        // A negative distance works through unsigned wraparound: position 10 with distance -4
        // gives 6.
        m_dwPos += (DWORD)distance;
        break;
    case FILE_END:
        m_dwPos = m_dwSize + (DWORD)distance;
        break;
    default:
        break;
    }
    // A target beyond the block is set to its end, so the returned position differs from the one
    // asked for and ReadAt notices.
    if (m_dwPos >= m_dwSize)
        m_dwPos = m_dwSize;
    return m_dwPos;
}

bool ZipReader::ReadAt(DWORD offset, void* buffer, DWORD count)
{
    // Offsets are checked against the archive size, which is kept below 2 GB.
    if (Seek((LONG)offset, FILE_BEGIN) != offset)
        return false;
    return Read(buffer, count) == count;
}

// Leaves partial state behind when it fails; OpenFile and OpenBlock call Close to release it.
bool ZipReader::ReadDirectory()
{
    // A password belongs to one archive, so callers set it after opening.
    m_szPassword[0] = 0;

    DWORD archiveSize = m_dwSize;
    if (!m_pMemory) {
        DWORD high = 0;
        archiveSize = GetFileSize(m_hArchive, &high);
        // INVALID_FILE_SIZE can also be the low half of a real size, and only GetLastError tells
        // the two apart.
        if (archiveSize == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
            return false;
        if (high)
            return false;
    }
    // Positions are LONG for Seek.
    if (archiveSize < kEndRecordSize || archiveSize > (DWORD)MAXLONG)
        return false;
    m_dwArchiveSize = archiveSize;

    // The end record is expected in exactly the last kEndRecordSize bytes; an archive with a
    // comment after it is not opened.
    if (!ReadAt(archiveSize - kEndRecordSize, m_endRecord, kEndRecordSize)
        || Get32(m_endRecord) != kEndSignature) {
        return false;
    }
    int count = Get16(m_endRecord + kEndEntryCount);
    if (count > kMaxEntries)
        return false;
    DWORD directorySize = Get32(m_endRecord + kEndDirectorySize);
    // The directory ends where the end record begins; it must fit before it, and hold at
    // least the fixed part of every counted entry.
    if ((unsigned long long)directorySize + kEndRecordSize > archiveSize
        || (unsigned long long)count * kCentralSize > directorySize) {
        return false;
    }

    // At least one byte is requested, since malloc(0) may return null and an empty archive would
    // look like a failed allocation.
    m_pDirectory = static_cast<BYTE*>(malloc(directorySize ? directorySize : 1));
    m_ppEntries = static_cast<const BYTE**>(malloc(count ? count * sizeof(BYTE*) : 1));
    if (!m_pDirectory || !m_ppEntries)
        return false;
    // The directory's start is worked out backwards from the end record; the offset stored in that
    // record is not used.
    if (!ReadAt(archiveSize - kEndRecordSize - directorySize, m_pDirectory, directorySize))
        return false;

    DWORD pos = 0;
    for (int i = 0; i < count; ++i) {
        // pos never exceeds directorySize, so the subtraction cannot wrap. The fixed part must fit
        // before its length fields are read, and the full length is checked after that.
        if (directorySize - pos < kCentralSize)
            return false;
        BYTE* entry = m_pDirectory + pos;
        if (Get32(entry) != kCentralSignature)
            return false;
        DWORD nameLength = Get16(entry + kCentralNameLength);
        DWORD length = kCentralSize + nameLength + Get16(entry + kCentralExtraLength)
                       + Get16(entry + kCentralCommentLength);
        if (length > directorySize - pos)
            return false;
        BYTE* name = entry + kCentralSize;
        // Names are rewritten once, in the loaded directory, so that lookups with "\" separators
        // match archives written with "/".
        for (DWORD k = 0; k < nameLength; ++k) {
            if (name[k] == '/')
                name[k] = '\\';
        }
        m_ppEntries[i] = entry;
        pos += length;
    }
    // The index is optional: if its memory cannot be had, opening still succeeds and FindNextEntry
    // goes through the entries one by one.
    BuildIndex();
    return true;
}

// Folds A-Z just as SameNameAscii does. The two must stay in step, or names that compare equal
// would land in different buckets and not be found.
DWORD ZipReader::HashName(const wchar_t* name)
{
    DWORD hash = 2166136261u;
    for (; *name; ++name) {
        wchar_t c = *name;
        if (c >= L'A' && c <= L'Z')
            c = (wchar_t)(c + (L'a' - L'A'));
        hash = (hash ^ (DWORD)c) * 16777619u;
    }
    return hash;
}

bool ZipReader::ConvertName(int index, wchar_t (&out)[MAX_PATH]) const
{
    const BYTE* entry = m_ppEntries[index];
    DWORD nameLength = Get16(entry + kCentralNameLength);
    // A name that does not fit the name buffers is never found.
    if (!nameLength || nameLength >= MAX_PATH)
        return false;
    // The conversion writes at most one character per byte.
    memset(out, 0, sizeof(out));
    OemToCharBuffW(reinterpret_cast<const char*>(entry + kCentralSize), out, nameLength);
    return true;
}

void ZipReader::BuildIndex()
{
    FreeIndex();
    int count = GetEntryCount();
    if (!count)
        return;
    // A power of two, so that a mask can pick the bucket, and at least twice the count to keep
    // chains short: 3 entries give 8 buckets and mask 7, 999 give 2048.
    DWORD buckets = 1;
    while (buckets < (DWORD)count * 2)
        buckets <<= 1;
    m_pBuckets = static_cast<int*>(malloc(buckets * sizeof(int)));
    m_pNextInBucket = static_cast<int*>(malloc(count * sizeof(int)));
    m_pNameHashes = static_cast<DWORD*>(malloc(count * sizeof(DWORD)));
    if (!m_pBuckets || !m_pNextInBucket || !m_pNameHashes) {
        FreeIndex();
        return;
    }
    m_nBucketMask = buckets - 1;
    // All bits set makes every int -1, the mark for an empty bucket and the end of a chain.
    memset(m_pBuckets, 0xFF, buckets * sizeof(int));
    // From the last entry to the first, each put in front: every chain runs in directory order.
    for (int i = count - 1; i >= 0; --i) {
        wchar_t name[MAX_PATH];
        // An entry whose name does not convert stays outside every chain, so its unset hash is
        // never looked at.
        m_pNextInBucket[i] = -1;
        if (!ConvertName(i, name))
            continue;
        DWORD hash = HashName(name);
        m_pNameHashes[i] = hash;
        int& head = m_pBuckets[hash & m_nBucketMask];
        m_pNextInBucket[i] = head;
        head = i;
    }
}

// Null pointers here are what tells FindNextEntry to search without the index.
void ZipReader::FreeIndex()
{
    free(m_pBuckets);
    free(m_pNextInBucket);
    free(m_pNameHashes);
    m_pBuckets = nullptr;
    m_pNextInBucket = nullptr;
    m_pNameHashes = nullptr;
    m_nBucketMask = 0;
}

// name must be a full buffer of at least sizeof(info->szFileName) bytes, not just a terminated
// string, because the whole field is copied.
void ZipReader::FillInfo(int index, const wchar_t* name, ZipEntryInfo* info) const
{
    const BYTE* entry = m_ppEntries[index];
    memcpy(info->szFileName, name, sizeof(info->szFileName));
    info->szComment[0] = 0;
    info->dwCompressedSize = Get32(entry + kCentralCompressedSize);
    info->dwUncompressedSize = Get32(entry + kCentralUncompressedSize);
    if (!DosDateTimeToFileTime(Get16(entry + kCentralDate), Get16(entry + kCentralTime), &info->ftLastWriteTime))
        info->ftLastWriteTime = FILETIME{0, 0};

    WORD flags = Get16(entry + kCentralFlags);
    DWORD attributes = 0;
    if (flags & kFlagEncrypted)
        attributes |= FILE_ATTRIBUTE_ENCRYPTED;
    if (flags & kFlagDeflateOptions)
        attributes |= FILE_ATTRIBUTE_COMPRESSED;
    if (flags & kFlagsOffline)
        attributes |= FILE_ATTRIBUTE_OFFLINE;
    if (!attributes)
        attributes = Get16(entry + kCentralMethod) == kMethodStored ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    info->dwFileAttributes = attributes;
    info->nIndex = index;
}

// Returns a heap object that must go back to this class's FindClose, not the Windows function. On
// an open reader info is zeroed first, so a search that finds nothing leaves it empty.
HANDLE ZipReader::FindFirstEntry(const wchar_t* name, ZipEntryInfo* info)
{
    if (!IsOpen())
        return INVALID_HANDLE_VALUE;
    if (info)
        memset(info, 0, sizeof(*info));
    if (!name || !*name)
        return INVALID_HANDLE_VALUE;
    size_t length = wcsnlen(name, MAX_PATH);
    if (length >= MAX_PATH)
        return INVALID_HANDLE_VALUE; // no entry name can be that long

    ZipFindHandle* find = new (std::nothrow) ZipFindHandle;
    if (!find)
        return INVALID_HANDLE_VALUE;
    memset(find->szName, 0, sizeof(find->szName));
    memcpy(find->szName, name, length * sizeof(wchar_t));
    find->nNextIndex = 0;
    if (!FindNextEntry(find, info)) {
        delete find;
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(find);
}

// Continues from nNextIndex, so entries sharing a name come out one after another. With matches at
// 2 and 5, the first call returns 2 and stores 3; the second walks the chain again, skips 2 as
// below 3, and returns 5.
bool ZipReader::FindNextEntry(ZipFindHandle* find, ZipEntryInfo* info)
{
    if (!find || !IsOpen())
        return false;
    find->szName[MAX_PATH - 1] = 0;
    int count = GetEntryCount();
    int from = find->nNextIndex < 0 ? 0 : find->nNextIndex;
    DWORD hash = m_pBuckets ? HashName(find->szName) : 0;
    // With the index only the entries of the name's bucket are looked at, in directory order.
    int i = m_pBuckets ? m_pBuckets[hash & m_nBucketMask] : from;
    for (; i >= 0 && i < count; i = m_pBuckets ? m_pNextInBucket[i] : i + 1) {
        // Different names can share a bucket; comparing the stored hash first spares converting
        // most of them.
        if (i < from || (m_pBuckets && m_pNameHashes[i] != hash))
            continue;
        wchar_t converted[MAX_PATH];
        if (!ConvertName(i, converted) || !SameNameAscii(converted, find->szName))
            continue;
        if (info)
            FillInfo(i, converted, info);
        find->nNextIndex = i + 1;
        return true;
    }
    // Leaves nothing to match, so further calls with this handle fail as well.
    find->nNextIndex = count;
    return false;
}

bool ZipReader::FindClose(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return false;
    delete reinterpret_cast<ZipFindHandle*>(handle);
    return true;
}

// Of several entries with the same name, the first in directory order is read. If none is found
// the index stays -1, which ReadEntry refuses.
bool ZipReader::ReadEntryByName(const wchar_t* name, ZipEntryData* out)
{
    ZipEntryInfo info;
    int index = -1;
    HANDLE find = FindFirstEntry(name, &info);
    if (find != INVALID_HANDLE_VALUE) {
        index = info.nIndex;
        FindClose(find);
    }
    return ReadEntry(index, out);
}

bool ZipReader::Inflate(const BYTE* src, DWORD srcSize, BYTE* dest, DWORD destSize)
{
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    // The negative window size selects raw deflate data, since ZIP entries carry no zlib header or
    // checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(src);
    stream.avail_in = srcSize;
    stream.next_out = dest;
    stream.avail_out = destSize;
    // One call is enough: the whole input and the whole output buffer are available from the
    // start.
    int result = inflate(&stream, Z_NO_FLUSH);
    // Only a full buffer is data: a stream that ends early or breaks off leaves bytes unset.
    // A stream longer than the announced size is cut there.
    bool ok = (result == Z_OK || result == Z_STREAM_END) && stream.avail_out == 0;
    inflateEnd(&stream);
    return ok;
}

// Checks the bounds in the local header before allocating anything. out must be empty, so a buffer
// it already holds cannot be lost, and it changes only on success.
bool ZipReader::ReadEntry(int index, ZipEntryData* out)
{
    if (!out || out->pData)
        return false;
    if (!IsOpen() || index < 0 || index >= GetEntryCount())
        return false;

    DWORD localOffset = Get32(m_ppEntries[index] + kCentralLocalOffset);
    // Added in 64 bits: an offset near 4 GB would wrap in a DWORD and seem to lie inside the
    // archive.
    if ((unsigned long long)localOffset + kLocalSize > m_dwArchiveSize)
        return false;
    BYTE local[kLocalSize];
    if (!ReadAt(localOffset, local, kLocalSize) || Get32(local) != kLocalSignature)
        return false;

    WORD flags = Get16(local + kLocalFlags);
    WORD method = Get16(local + kLocalMethod);
    DWORD compressedSize = Get32(local + kLocalCompressedSize);
    DWORD size = Get32(local + kLocalUncompressedSize);
    unsigned long long dataOffset = (unsigned long long)localOffset + kLocalSize + Get16(local + kLocalNameLength)
                                    + Get16(local + kLocalExtraLength);
    if (method != kMethodStored && method != Z_DEFLATED)
        return false;
    // With the end of the data inside the archive, which is below 2 GB, the later cast of
    // dataOffset to DWORD loses nothing.
    if (dataOffset + compressedSize > m_dwArchiveSize)
        return false;

    bool encrypted = (flags & kFlagEncrypted) != 0;
    DWORD headerSize = encrypted ? kCryptHeaderSize : 0;
    // Also ensures that the subtraction for payload below cannot wrap.
    if (encrypted && (!m_szPassword[0] || compressedSize < kCryptHeaderSize))
        return false;
    DWORD payload = compressedSize - headerSize;
    // A stored entry must hold every byte it announces. Extra bytes are tolerated, as only size
    // bytes are reported.
    if (method == kMethodStored && size > payload)
        return false;
    // Keeps a small entry from demanding a huge buffer: 100 bytes of payload allow at most 103200
    // bytes of output.
    if (method == Z_DEFLATED && size > payload * kMaxInflateRatio)
        return false;

    BYTE* raw = static_cast<BYTE*>(malloc(compressedSize ? compressedSize : 1));
    if (!raw)
        return false;
    if (!ReadAt((DWORD)dataOffset, raw, compressedSize)) {
        free(raw);
        return false;
    }

    if (encrypted) {
        // Used only for its keys; it never holds a buffer, so its destructor has nothing to free.
        ZipEntryData cipher;
        cipher.InitKeys(m_szPassword);
        // With the sizes deferred to a data descriptor the CRC is not known when the header is
        // written, so the check byte is the high byte of the modification time.
        BYTE check = (flags & kFlagDataDescriptor) ? local[kLocalTimeHigh] : local[kLocalCrcHigh];
        if (!cipher.CheckHeader(raw, check)) {
            free(raw);
            return false;
        }
        cipher.Decrypt(raw + headerSize, payload);
    }

    BYTE* result = raw;
    if (method == kMethodStored) {
        // The caller will free this very block, so the data has to move to its start. The ranges
        // overlap, hence memmove.
        if (headerSize)
            memmove(raw, raw + headerSize, payload);
    } else {
        result = static_cast<BYTE*>(malloc(size ? size : 1));
        bool ok = result && Inflate(raw + headerSize, payload, result, size);
        free(raw);
        if (!ok) {
            free(result);
            return false;
        }
    }
    // Ownership passes to out, whose Free matches the malloc above.
    out->pData = result;
    out->dwSize = size;
    return true;
}

} // namespace DM
