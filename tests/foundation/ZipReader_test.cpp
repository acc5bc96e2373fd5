// The ZIP reader against archives made by Info-ZIP's zip (stored, deflated, -9, -1, encrypted,
// with a comment, streamed, bzip2, 999 and 1000 entries, an over-long name), and against
// copies of them damaged byte by byte where zip cannot make the fault. Files and resources
// (read in place) are both covered.
#include <gtest/gtest.h>

#include "TestMain.h"
#include "ZipMutation.h"
#include "ZipReader.h"

#include <string>
#include <vector>

using namespace DM;
using namespace ziptest;
using namespace DM::ZipFormat;

namespace {

// Every fixture path is built from this, and it is handed to RunWithPathArg in main, so no static
// initialiser may call Fixture, Archive or Original: they would see an empty directory.
std::wstring g_dir; // the fixtures, Z:\...

const char kPassword[] = "fixture pass";

// The name may hold forward slashes, as in "files/a1.txt": Win32 file calls take either separator.
std::wstring Fixture(const std::string& name)
{
    return g_dir + L"\\" + Widen(name);
}

// Hands out a fresh copy each time, so a test may patch the bytes freely without touching the
// fixture on disk. A failed read is recorded but does not stop the caller, which goes on with
// whatever the vector holds.
Bytes Archive(const std::string& name)
{
    Bytes b;
    EXPECT_TRUE(ReadWholeFile(Fixture(name), b)) << name;
    return b;
}

// The file that went into the archives, by its entry name.
Bytes Original(const std::string& entry)
{
    Bytes b;
    EXPECT_TRUE(ReadWholeFile(Fixture("files/" + entry), b)) << entry;
    return b;
}

// A null buffer and a buffer of no bytes both come back as an empty vector, so this cannot tell a
// failed read from an empty entry. Tests check the read's own result first.
Bytes Held(const ZipEntryData& data)
{
    return data.pData ? Bytes(data.pData, data.pData + data.GetSize()) : Bytes();
}

// Memory mode without a resource: the block is placed against a no-access page.
class BlockReader : public ZipReader
{
public:
    // No resource lies behind the block, so the handle is just a non-null number. The guarded copy
    // has to outlive the reader, which works on the block in place.
    bool Open(const GuardedCopy& copy)
    {
        return OpenBlock(reinterpret_cast<HANDLE>(1), copy.Data(), copy.Size());
    }
};

// Both modes over the same damaged bytes: a temporary file and a guarded block.
struct BothModes
{
    // The process id and the tag keep the temporary files of parallel runs and of different tests
    // apart. A tag used in a loop is reused only after the previous object's destructor has
    // deleted its file. Whether each mode opened is recorded, not checked here, because many tests
    // expect a refusal; ASSERT macros could not be used in a constructor anyway.
    explicit BothModes(const Bytes& bytes, const char* tag)
        : copy(bytes, true), path(Fixture("tmp-" + std::to_string(GetCurrentProcessId()) + "-" + tag + ".zip"))
    {
        EXPECT_TRUE(WriteWholeFile(path, bytes));
        fileOpened = file.OpenFile(path.c_str());
        blockOpened = block.Open(copy);
    }
    ~BothModes()
    {
        // The reader is closed before the delete, since Windows refuses to delete a file that is
        // still open without delete sharing.
        file.Close();
        DeleteFileW(path.c_str());
    }
    // Declared before block on purpose: members are destroyed in reverse order, so the memory is
    // still there when the block reader goes away.
    GuardedCopy copy;
    std::wstring path;
    ZipReader file;
    BlockReader block;
    bool fileOpened;
    bool blockOpened;
};

// The central entry of name in an intact archive.
size_t CentralOf(const Bytes& b, const std::string& name)
{
    // Both lists follow the order of the central directory, so position i in one belongs to
    // position i in the other. With two equal names the first wins.
    std::vector<std::string> names = ListZipNames(b);
    std::vector<size_t> offsets = ListCentralOffsets(b);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return offsets[i];
    }
    // The failure is recorded and offset 0 returned, so a caller goes on patching or reading near
    // the front of its own copy, in a test that has already failed.
    ADD_FAILURE() << "no entry " << name;
    return 0;
}

// Follows the offset stored in the central entry, so it has to be called before a patch overwrites
// that field or damages the directory.
size_t LocalOf(const Bytes& b, const std::string& name)
{
    return Get32(b, CentralOf(b, name) + kCentralLocalOffset);
}

size_t DataOf(const Bytes& b, const std::string& name)
{
    // The name and the extra field lie between the fixed header and the data, and both lengths are
    // taken from the local header, not the central one. For "layout/xml/global.xml" (21
    // characters) with, say, a 28-byte extra field, the data starts 30 + 21 + 28 = 79 bytes after
    // the local header.
    size_t local = LocalOf(b, name);
    return local + kLocalSize + Get16(b, local + kLocalNameLength) + Get16(b, local + kLocalExtraLength);
}

} // namespace

// Reading ---------------------------------------------------------------------------------

TEST(ZipReaderRead, EveryEntryReadsBackItsFileWhateverTheMethod)
{
    for (const char* archive : {"stored.zip", "deflated.zip", "pack.zip", "noextra.zip", "best.zip", "fast.zip"}) {
        SCOPED_TRACE(archive);
        Bytes bytes = Archive(archive);
        std::vector<std::string> names = ListZipNames(bytes);
        ASSERT_FALSE(names.empty());
        ZipReader reader;
        ASSERT_TRUE(reader.OpenFile(Fixture(archive).c_str()));
        EXPECT_EQ((int)names.size(), reader.GetEntryCount());
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            // New holders for every entry, because a read into a holder that is already full is
            // refused.
            ZipEntryData byName, byIndex;
            // The archive stores names with forward slashes, while the reader is asked with
            // backslashes.
            ASSERT_TRUE(reader.ReadEntryByName(Backslashed(names[i]).c_str(), &byName));
            EXPECT_TRUE(Original(names[i]) == Held(byName));
            // An index is the entry's zero-based place in the central directory, which is also its
            // place in names.
            ASSERT_TRUE(reader.ReadEntry((int)i, &byIndex));
            EXPECT_TRUE(Original(names[i]) == Held(byIndex));
        }
    }
}

// Info-ZIP writes longer local extra fields (times and ids) than central ones; the data starts
// after the local ones.
TEST(ZipReaderRead, DataStartsAfterTheLocalExtraField)
{
    Bytes b = Archive("deflated.zip");
    size_t central = CentralOf(b, "layout/xml/global.xml");
    size_t local = Get32(b, central + kCentralLocalOffset);
    // With equal lengths a reader that wrongly used the central length would still land on the
    // data, and the test would prove nothing.
    ASSERT_NE(Get16(b, central + kCentralExtraLength), Get16(b, local + kLocalExtraLength))
        << "the fixture no longer shows the case";
    ZipReader reader;
    ASSERT_TRUE(reader.OpenFile(Fixture("deflated.zip").c_str()));
    ZipEntryData data;
    ASSERT_TRUE(reader.ReadEntryByName(L"layout\\xml\\global.xml", &data));
    EXPECT_TRUE(Original("layout/xml/global.xml") == Held(data));
}

// The size in the local header decides how much comes out: the stream still holds 1000 bytes more,
// yet the read succeeds and yields the file's beginning, cut at the stated size.
TEST(ZipReaderRead, UnderstatedSizeYieldsExactlyThatManyBytes)
{
    Bytes b = Archive("deflated.zip");
    size_t local = LocalOf(b, "layout/xml/global.xml");
    uint32_t size = Get32(b, local + kLocalUncompressedSize);
    // Only the local header is changed. The central directory keeps the true size, so the
    // shortened result shows which of the two a read obeys.
    Put32(b, local + kLocalUncompressedSize, size - 1000);
    BothModes modes(b, "understated");
    ASSERT_TRUE(modes.fileOpened && modes.blockOpened);
    Bytes expected = Original("layout/xml/global.xml");
    expected.resize(size - 1000);
    for (ZipReader* reader : {(ZipReader*)&modes.file, (ZipReader*)&modes.block}) {
        ZipEntryData data;
        ASSERT_TRUE(reader->ReadEntryByName(L"layout\\xml\\global.xml", &data));
        EXPECT_TRUE(expected == Held(data));
    }
}

// Damage to one entry fails its read, never hands out unset bytes, leaves the holder empty and
// leaves the other entries readable.
TEST(ZipReaderRead, DamagedEntriesFailAndLeaveTheHolderEmpty)
{
    const std::string deflated = "layout/xml/global.xml", stored = "themes/theme0/image/noise.png";
    struct Case {
        const char* what;
        std::string archive, entry;
        // A plain function pointer, to which only lambdas without captures convert; that is why
        // the entry name is passed in and not captured.
        void (*patch)(Bytes&, const std::string&);
    };
    const Case cases[] = {
        {"local header offset at the end", "pack.zip", deflated,
         [](Bytes& b, const std::string& e) { Put32(b, CentralOf(b, e) + kCentralLocalOffset, (uint32_t)b.size()); }},
        {"local header offset 29 bytes before the end", "pack.zip", deflated,
         [](Bytes& b, const std::string& e) {
             // The fixed part of a local header is 30 bytes, so 29 remaining bytes are the largest
             // amount that is still too short.
             Put32(b, CentralOf(b, e) + kCentralLocalOffset, (uint32_t)b.size() - 29);
         }},
        {"local offset past 4 GB", "pack.zip", deflated,
         [](Bytes& b, const std::string& e) { Put32(b, CentralOf(b, e) + kCentralLocalOffset, 0xFFFFFFF0); }},
        {"bad local signature", "pack.zip", deflated,
         [](Bytes& b, const std::string& e) { b[LocalOf(b, e) + 3] = 9; }},
        {"compressed data one byte past the end", "pack.zip", deflated,
         [](Bytes& b, const std::string& e) {
             // The size minus the data offset is what remains up to the end of the archive, and
             // the added 1 asks for a single byte more. In an archive of 5000 bytes with data at
             // 1200, 3800 remain and 3801 are claimed.
             Put32(b, LocalOf(b, e) + kLocalCompressedSize, (uint32_t)(b.size() - DataOf(b, e) + 1));
         }},
        {"local extra field past the end", "pack.zip", stored,
         [](Bytes& b, const std::string& e) { Put16(b, LocalOf(b, e) + kLocalExtraLength, 0xFFFF); }},
        {"method 12 in the local header", "pack.zip", deflated,
         [](Bytes& b, const std::string& e) { Put16(b, LocalOf(b, e) + kLocalMethod, 12); }},
        {"stored size above the stored bytes", "pack.zip", stored,
         [](Bytes& b, const std::string& e) {
             // A stored entry has as many bytes in the archive as in the file, so one more than
             // the compressed size is the smallest size that cannot be met.
             Put32(b, LocalOf(b, e) + kLocalUncompressedSize, Get32(b, LocalOf(b, e) + kLocalCompressedSize) + 1);
         }},
        {"stored size 4 GB", "pack.zip", stored,
         [](Bytes& b, const std::string& e) { Put32(b, LocalOf(b, e) + kLocalUncompressedSize, 0xFFFFFFFF); }},
        {"encrypted stored size above the bytes after the header", "encrypted-stored.zip", "a1.txt",
         [](Bytes& b, const std::string& e) {
             // The encryption header counts towards the compressed size but yields no content. For
             // the 4-byte a1.txt the compressed size is 12 + 4 = 16, and 16 - 11 claims 5 bytes of
             // content, one more than there are. Checking against all 16 bytes would miss this.
             Put32(b, LocalOf(b, e) + kLocalUncompressedSize,
                   Get32(b, LocalOf(b, e) + kLocalCompressedSize) - (kCryptHeaderSize - 1));
         }},
        {"encrypted entry shorter than its header", "encrypted-stored.zip", "a1.txt",
         [](Bytes& b, const std::string& e) {
             // One byte less than the encryption header. Subtracting the header without looking
             // first would give 11 - 12, which wraps to a huge unsigned count.
             Put32(b, LocalOf(b, e) + kLocalCompressedSize, kCryptHeaderSize - 1);
             // With a content size of 0 nothing is asked for, so a comparison of the sizes alone
             // would let the entry through; the short header itself has to cause the refusal.
             Put32(b, LocalOf(b, e) + kLocalUncompressedSize, 0);
         }},
        {"deflated size overstated by one", "pack.zip", deflated,
         [](Bytes& b, const std::string& e) {
             // The stream is whole and ends properly, but one byte before the stated size. The
             // read has to fail rather than hand out a last byte that was never written.
             Put32(b, LocalOf(b, e) + kLocalUncompressedSize, Get32(b, LocalOf(b, e) + kLocalUncompressedSize) + 1);
         }},
        {"deflated size beyond what deflate can give", "pack.zip", deflated,
         [](Bytes& b, const std::string& e) { Put32(b, LocalOf(b, e) + kLocalUncompressedSize, 0x7FFFFFFF); }},
        {"deflate stream cut in half", "pack.zip", deflated,
         [](Bytes& b, const std::string& e) {
             // The input runs out before the stated size has been produced, which must count as a
             // failure and not as a shorter result.
             Put32(b, LocalOf(b, e) + kLocalCompressedSize, Get32(b, LocalOf(b, e) + kLocalCompressedSize) / 2);
         }},
        {"deflate stream of garbage", "pack.zip", deflated,
         [](Bytes& b, const std::string& e) { memset(&b[DataOf(b, e)], 0xFF, 64); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from intact bytes, so damage does not add up from one case to the next.
        Bytes b = Archive(c.archive);
        c.patch(b, c.entry);
        BothModes modes(b, "damaged");
        ASSERT_TRUE(modes.fileOpened && modes.blockOpened);
        for (ZipReader* reader : {(ZipReader*)&modes.file, (ZipReader*)&modes.block}) {
            // Set after opening, since opening an archive drops the password. It matters only for
            // the encrypted cases; the entries of pack.zip need none.
            reader->SetPassword(kPassword);
            ZipEntryData data;
            EXPECT_FALSE(reader->ReadEntryByName(Backslashed(c.entry).c_str(), &data));
            EXPECT_EQ(nullptr, data.pData);
            EXPECT_EQ(0u, data.dwSize);
            ZipEntryData other;
            // The neighbour is demanded only of pack.zip. For the other archives the right-hand
            // side is true, so the result of the read does not count.
            EXPECT_TRUE(reader->ReadEntryByName(L"a2.txt", &other) || c.archive != "pack.zip");
        }
    }
}

// A search answers from the central directory, which holds the sizes in both archives. Reading is
// refused all the same: a streamed entry has its sizes written after its data, and bzip2 is
// neither stored nor deflated. A successful find therefore does not promise a successful read.
TEST(ZipReaderRead, StreamedAndBzip2EntriesAreFoundButNotRead)
{
    struct Case { const char* archive; const wchar_t* entry; };
    for (const Case& c : {Case{"streamed.zip", L"layout\\xml\\global.xml"}, Case{"bzip2.zip", L"layout\\xml\\global.xml"}}) {
        SCOPED_TRACE(c.archive);
        ZipReader reader;
        ASSERT_TRUE(reader.OpenFile(Fixture(c.archive).c_str()));
        ZipEntryInfo info;
        HANDLE find = reader.FindFirstEntry(c.entry, &info);
        ASSERT_NE(INVALID_HANDLE_VALUE, find);
        // The find handle can go at once: info is the caller's own structure and is still used
        // below.
        reader.FindClose(find);
        EXPECT_EQ(Original("layout/xml/global.xml").size(), info.dwUncompressedSize);
        EXPECT_NE(0u, info.dwCompressedSize);
        ZipEntryData data;
        EXPECT_FALSE(reader.ReadEntryByName(c.entry, &data));
        EXPECT_EQ(nullptr, data.pData);
    }
}

TEST(ZipReaderRead, RefusesBadIndexesClosedReadersAndFullHolders)
{
    ZipReader reader;
    ZipEntryData data;
    // No archive has been opened yet. The same holder serves all the refused reads that follow,
    // which works because a refused read leaves an empty holder empty.
    EXPECT_FALSE(reader.ReadEntry(0, &data));
    ASSERT_TRUE(reader.OpenFile(Fixture("pack.zip").c_str()));
    EXPECT_FALSE(reader.ReadEntry(-1, &data));
    // The count itself is the first index past the end; the last valid one is count - 1.
    EXPECT_FALSE(reader.ReadEntry(reader.GetEntryCount(), &data));
    EXPECT_FALSE(reader.ReadEntryByName(L"missing.txt", &data));
    EXPECT_FALSE(reader.ReadEntry(0, nullptr));
    ASSERT_TRUE(reader.ReadEntryByName(L"a1.txt", &data));
    // Remembered to show that the refused read below neither replaces nor drops the buffer: the
    // holder still has the same pointer and the 4 bytes of a1.txt.
    BYTE* held = data.pData;
    EXPECT_FALSE(reader.ReadEntryByName(L"a2.txt", &data));
    EXPECT_EQ(held, data.pData);
    EXPECT_EQ(4u, data.GetSize());

    // Clear gives the buffer up without freeing it; Free releases it.
    data.Clear();
    EXPECT_EQ(0u, data.GetSize());
    // After Clear the caller owns the buffer and has to release it with free, or it leaks.
    free(held);
    // An entry of no bytes reads successfully, so a size of 0 is no sign of failure; only the
    // return value tells. The read is accepted because Clear has emptied the holder.
    ASSERT_TRUE(reader.ReadEntryByName(L"empty.txt", &data));
    EXPECT_EQ(0u, data.GetSize());
    data.Free();
    EXPECT_EQ(nullptr, data.pData);
}

// Searching -------------------------------------------------------------------------------

TEST(ZipReaderFind, NamesUseBackslashesAndIgnoreAsciiCaseOnly)
{
    ZipReader reader;
    ASSERT_TRUE(reader.OpenFile(Fixture("deflated.zip").c_str()));
    struct Case { const wchar_t* name; bool found; };
    // A request has to match the whole name. A leading backslash, a folder alone, a missing last
    // letter, a trailing space and a wildcard all find nothing, and forward slashes are not
    // converted in the request.
    const Case cases[] = {
        {L"layout\\xml\\global.xml", true},  {L"LAYOUT\\XML\\GLOBAL.XML", true},
        {L"Layout\\Xml\\Global.Xml", true},  {L"layout/xml/global.xml", false},
        {L"\\layout\\xml\\global.xml", false}, {L"layout\\xml", false},
        {L"layout\\xml\\global.xm", false},  {L"layout\\xml\\global.xml ", false},
        {L"layout\\xml\\*.xml", false},
    };
    for (const Case& c : cases) {
        ZipEntryInfo info;
        HANDLE find = reader.FindFirstEntry(c.name, &info);
        EXPECT_EQ(c.found, find != INVALID_HANDLE_VALUE) << c.name;
        if (find != INVALID_HANDLE_VALUE) {
            // The name handed back is spelled as in the archive, whatever case the request used.
            EXPECT_STREQ(L"layout\\xml\\global.xml", info.szFileName);
            EXPECT_TRUE(reader.FindClose(find));
        }
    }
}

TEST(ZipReaderFind, InfoComesFromTheCentralDirectory)
{
    Bytes b = Archive("deflated.zip");
    size_t central = CentralOf(b, "layout/xml/global.xml");
    ZipReader reader;
    ASSERT_TRUE(reader.OpenFile(Fixture("deflated.zip").c_str()));
    ZipEntryInfo info;
    // Filled with a non-zero pattern first, so that a field the search leaves unset shows up in
    // the checks below instead of passing as zero.
    memset(&info, 0x5A, sizeof(info));
    HANDLE find = reader.FindFirstEntry(L"LAYOUT\\xml\\global.xml", &info);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    reader.FindClose(find);
    EXPECT_STREQ(L"layout\\xml\\global.xml", info.szFileName);
    // The last character of the buffer was filled as well, so a zero here shows that the whole
    // name buffer was set and not just the part up to the terminator.
    EXPECT_EQ(0, info.szFileName[MAX_PATH - 1]);
    EXPECT_STREQ(L"", info.szComment);
    EXPECT_EQ(Get32(b, central + kCentralCompressedSize), info.dwCompressedSize);
    EXPECT_EQ(Original("layout/xml/global.xml").size(), info.dwUncompressedSize);
    EXPECT_EQ(1, info.nIndex);
    SYSTEMTIME st;
    // FileTimeToSystemTime applies no time zone, so the file time has to hold the stored clock
    // time as it is. ZIP times count seconds in steps of two; 26 is even and comes back exactly.
    ASSERT_TRUE(FileTimeToSystemTime(&info.ftLastWriteTime, &st));
    EXPECT_EQ(2021, st.wYear);
    EXPECT_EQ(3, st.wMonth);
    EXPECT_EQ(14, st.wDay);
    EXPECT_EQ(15, st.wHour);
    EXPECT_EQ(9, st.wMinute);
    EXPECT_EQ(26, st.wSecond);
}

TEST(ZipReaderFind, AttributesFollowTheFlagsThenTheMethod)
{
    struct Case { const char* archive; const wchar_t* entry; DWORD attributes; };
    // The flags are looked at first and the method only when they decide nothing. Hence a stored
    // file is reported as a directory and a plainly deflated or bzip2 one as normal, while an
    // encrypted entry stays encrypted although bit 3 is set too. The directory attribute therefore
    // does not show that an entry is a folder.
    const Case cases[] = {
        {"stored.zip", L"a1.txt", FILE_ATTRIBUTE_DIRECTORY},
        {"pack.zip", L"themes\\theme0\\image\\noise.png", FILE_ATTRIBUTE_DIRECTORY},
        {"deflated.zip", L"layout\\xml\\global.xml", FILE_ATTRIBUTE_NORMAL},
        {"best.zip", L"layout\\xml\\global.xml", FILE_ATTRIBUTE_COMPRESSED},  // flag bit 1
        {"fast.zip", L"layout\\xml\\global.xml", FILE_ATTRIBUTE_COMPRESSED},  // flag bit 2
        {"encrypted.zip", L"layout\\xml\\global.xml", FILE_ATTRIBUTE_ENCRYPTED}, // bits 0 and 3
        {"encrypted.zip", L"a1.txt", FILE_ATTRIBUTE_ENCRYPTED},
        {"bzip2.zip", L"layout\\xml\\global.xml", FILE_ATTRIBUTE_NORMAL},
    };
    for (const Case& c : cases) {
        ZipReader reader;
        ASSERT_TRUE(reader.OpenFile(Fixture(c.archive).c_str())) << c.archive;
        ZipEntryInfo info;
        HANDLE find = reader.FindFirstEntry(c.entry, &info);
        ASSERT_NE(INVALID_HANDLE_VALUE, find) << c.archive;
        reader.FindClose(find);
        EXPECT_EQ(c.attributes, info.dwFileAttributes) << c.archive << " " << c.entry;
    }
    // Bits 4 to 6 mark the entry offline (patched: zip sets none of them).
    Bytes b = Archive("stored.zip");
    size_t central = CentralOf(b, "a1.txt");
    // The whole flag word is replaced and only bit 5 is left set. a1.txt is stored and would
    // otherwise count as a directory, so the offline result also shows that the flags go before
    // the method.
    Put16(b, central + kCentralFlags, 0x0020);
    BothModes modes(b, "offline");
    ASSERT_TRUE(modes.blockOpened);
    ZipEntryInfo info;
    HANDLE find = modes.block.FindFirstEntry(L"a1.txt", &info);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    modes.block.FindClose(find);
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_OFFLINE, info.dwFileAttributes);
}

// zip cannot store two entries of one name: the second is renamed in the directory.
TEST(ZipReaderFind, FindNextWalksLaterMatches)
{
    Bytes b = Archive("pack.zip");
    size_t central = CentralOf(b, "a2.txt");
    // The name follows the fixed part of the central entry. "a2.txt" becomes "A1.txt", which has
    // the same length, so no later offset moves; the capital letter makes the two names equal only
    // when case is ignored.
    memcpy(&b[central + kCentralSize], "A1", 2);
    BothModes modes(b, "duplicate");
    ASSERT_TRUE(modes.blockOpened);
    ZipReader& reader = modes.block;
    ZipEntryInfo info;
    HANDLE find = reader.FindFirstEntry(L"a1.TXT", &info);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    // Matches come in directory order: a1.txt is at index 6, the renamed entry right after it at
    // 7.
    EXPECT_EQ(6, info.nIndex);
    EXPECT_STREQ(L"a1.txt", info.szFileName);
    // FindFirstEntry returns a HANDLE as the Windows search functions do, while FindNextEntry
    // takes the typed pointer, so callers have to cast. FindClose takes the HANDLE again.
    ZipFindHandle* handle = reinterpret_cast<ZipFindHandle*>(find);
    ASSERT_TRUE(reader.FindNextEntry(handle, &info));
    EXPECT_EQ(7, info.nIndex);
    EXPECT_STREQ(L"A1.txt", info.szFileName);
    EXPECT_FALSE(reader.FindNextEntry(handle, &info));
    // Asked again after the end, the search goes on answering false and does not start over. The
    // handle remains valid and still has to be closed.
    EXPECT_FALSE(reader.FindNextEntry(handle, &info));
    EXPECT_TRUE(reader.FindClose(find));
    EXPECT_FALSE(reader.FindClose(NULL));
    EXPECT_FALSE(reader.FindClose(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(reader.FindNextEntry(nullptr, &info));

    // The second one reads as itself.
    ZipEntryData data;
    // Read by index, since the name now fits two entries. The content is still that of a2.txt
    // because only the name in the directory was changed.
    ASSERT_TRUE(reader.ReadEntry(7, &data));
    EXPECT_TRUE(Original("a2.txt") == Held(data));
}

TEST(ZipReaderFind, EmptyRequestsAndClosedReadersFindNothing)
{
    ZipReader reader;
    ZipEntryInfo info;
    memset(&info, 0x5A, sizeof(info));
    EXPECT_EQ(INVALID_HANDLE_VALUE, reader.FindFirstEntry(L"a1.txt", &info));
    EXPECT_EQ(0x5A5A5A5A, info.nIndex) << "a closed reader leaves info alone";
    ASSERT_TRUE(reader.OpenFile(Fixture("pack.zip").c_str()));
    // The cast gives the list a single element type; a bare nullptr next to string literals would
    // not compile here.
    for (const wchar_t* name : {(const wchar_t*)nullptr, L"", L"missing.txt"}) {
        // Filled again for each name, so the zeros checked below must come from this very call.
        memset(&info, 0x5A, sizeof(info));
        EXPECT_EQ(INVALID_HANDLE_VALUE, reader.FindFirstEntry(name, &info));
        // An index of 0 is also that of the first entry, so a caller has to test the returned
        // handle and not info.
        EXPECT_EQ(0, info.nIndex) << "an open reader zero-fills info";
        EXPECT_EQ(0, info.szFileName[0]);
    }
}

// A name of 305 characters fits no name buffer: it is never found, not even by a request of
// its first 259 characters; its neighbours are unaffected and it still reads by index.
TEST(ZipReaderFind, NamesLongerThanTheBuffersAreNeverMatched)
{
    Bytes b = Archive("long.zip");
    std::vector<std::string> names = ListZipNames(b);
    ASSERT_EQ(2u, names.size());
    ASSERT_GT(names[1].size(), 300u);
    std::wstring longName = Backslashed(names[1]);
    ZipReader reader;
    ASSERT_TRUE(reader.OpenFile(Fixture("long.zip").c_str()));
    ZipEntryInfo info;
    // A buffer of MAX_PATH (260) characters holds 259 and a terminator. A reader that cut the long
    // name to fit would wrongly match the request of 259 characters; the one of 260 lies just past
    // that limit.
    for (const std::wstring& request : {longName, longName.substr(0, 259), longName.substr(0, 260)})
        EXPECT_EQ(INVALID_HANDLE_VALUE, reader.FindFirstEntry(request.c_str(), &info)) << request.size();
    ZipEntryData data, other;
    EXPECT_TRUE(reader.ReadEntryByName(L"a1.txt", &data));
    ASSERT_TRUE(reader.ReadEntry(1, &other));
    EXPECT_TRUE(Original(names[1]) == Held(other));
}

// Every one of 999 entries is found by its name, in any ASCII case, at its own place; names
// that differ by a character are not; a reader opened again searches its new archive only.
TEST(ZipReaderFind, EveryEntryOfALargeArchiveIsFoundAtItsPlace)
{
    Bytes b = Archive("many999.zip");
    std::vector<std::string> names = ListZipNames(b);
    ASSERT_EQ(999u, names.size());
    ZipReader reader;
    // Opened first only to leave something behind: "a1.txt" is an entry of this archive, and the
    // last loop expects it not to be found once many999.zip has taken its place.
    ASSERT_TRUE(reader.OpenFile(Fixture("pack.zip").c_str()));
    ASSERT_TRUE(reader.OpenFile(Fixture("many999.zip").c_str()));
    for (size_t i = 0; i < names.size(); ++i) {
        std::wstring name = Backslashed(names[i]);
        std::wstring upper = name;
        // Only a to z are raised, by the fixed distance of 32 ('a' is 97, 'A' is 65). Digits, dots
        // and backslashes stay as they are.
        for (wchar_t& c : upper)
            c = (c >= L'a' && c <= L'z') ? (wchar_t)(c - 32) : c;
        for (const std::wstring& request : {name, upper}) {
            ZipEntryInfo info;
            HANDLE find = reader.FindFirstEntry(request.c_str(), &info);
            ASSERT_NE(INVALID_HANDLE_VALUE, find) << names[i];
            EXPECT_EQ((int)i, info.nIndex) << names[i];
            // The names are all different, so a second match would mean that the search confuses
            // two entries.
            EXPECT_FALSE(reader.FindNextEntry(reinterpret_cast<ZipFindHandle*>(find), &info)) << names[i];
            reader.FindClose(find);
        }
    }
    ZipEntryInfo info;
    // The 1000th file of the set (by name, f999.txt) did not go in.
    for (const wchar_t* missing : {L"f999.txt", L"f1.tx", L"f1.txtx", L"a1.txt", L"f12.txt "})
        EXPECT_EQ(INVALID_HANDLE_VALUE, reader.FindFirstEntry(missing, &info)) << missing;
}

// Opening ---------------------------------------------------------------------------------

TEST(ZipReaderOpen, RefusesWhatItCannotTakeAsAnArchive)
{
    struct Case { const char* file; bool opens; };
    // The end record takes 22 bytes, so a comment of 1 byte moves its start to 23 bytes before the
    // end of the file, and such an archive is refused. The limit on entries is 999: one more and
    // the archive does not open at all, rather than being cut short.
    const Case cases[] = {
        {"deflated.zip", true},
        {"comment.zip", false},     // the same archive with a 1-byte comment
        {"many999.zip", true},
        {"many1000.zip", false},
        {"files/a1.txt", false},
        {"files/empty.txt", false},
        {"files/themes/theme0/image/noise.png", false},
        {"missing.zip", false},
    };
    for (const Case& c : cases) {
        ZipReader reader;
        EXPECT_EQ(c.opens, reader.OpenFile(Fixture(c.file).c_str())) << c.file;
        // The return value and IsOpen have to agree, so a refused file leaves no half-open reader.
        EXPECT_EQ(c.opens, reader.IsOpen()) << c.file;
    }
    ZipReader reader;
    ASSERT_TRUE(reader.OpenFile(Fixture("many999.zip").c_str()));
    EXPECT_EQ(999, reader.GetEntryCount());
    ZipEntryData data;
    // The last valid index of the largest archive accepted.
    ASSERT_TRUE(reader.ReadEntry(998, &data));
    EXPECT_FALSE(reader.OpenFile(nullptr));
}

TEST(ZipReaderOpen, AFailedCreateKeepsTheOpenArchiveAndAFailedReadClosesIt)
{
    ZipReader reader;
    ASSERT_TRUE(reader.OpenFile(Fixture("pack.zip").c_str()));
    // A file that cannot be opened, or a null path, is noticed before the current archive is given
    // up, so the reader goes on serving pack.zip.
    EXPECT_FALSE(reader.OpenFile(Fixture("missing.zip").c_str()));
    EXPECT_FALSE(reader.OpenFile(nullptr));
    ASSERT_TRUE(reader.IsOpen());
    ZipEntryData data;
    EXPECT_TRUE(reader.ReadEntryByName(L"a1.txt", &data));

    // Another archive replaces it.
    ASSERT_TRUE(reader.OpenFile(Fixture("long.zip").c_str()));
    EXPECT_EQ(2, reader.GetEntryCount());

    // This file exists and opens, but its content is refused. By then the previous archive has
    // been given up, so the reader ends closed and does not fall back to long.zip.
    EXPECT_FALSE(reader.OpenFile(Fixture("comment.zip").c_str()));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(0, reader.GetEntryCount());
    // On a closed reader Seek and Read answer 0 instead of failing loudly. The same 0 is a valid
    // position in an open archive, so callers have to ask IsOpen.
    EXPECT_EQ(0u, reader.Seek(0, FILE_END));
    BYTE byte;
    EXPECT_EQ(0u, reader.Read(&byte, 1));
}

// What zip cannot make: directories that do not fit, run past their end or lie.
TEST(ZipReaderOpen, DirectoryDamageIsRefusedBeforeAnythingIsRead)
{
    struct Case {
        const char* what;
        bool opens;
        void (*patch)(Bytes&);
    };
    // The intact archive comes first as a control: if it did not open, the refusals below would
    // show nothing.
    const Case cases[] = {
        {"intact", true, [](Bytes&) {}},
        {"only the end record: an empty archive", true,
         [](Bytes& b) {
             // Copied to a vector of its own before b is assigned, because the iterators point
             // into b.
             Bytes end(b.end() - 22, b.end());
             b = end;
             // In the end record the entry counts are at 8 and 10, the directory's size at 12 and
             // its offset at 16. The other cases reach the same fields from the end of the
             // archive: size - 14 is the count at 8, size - 10 the directory size at 12, and size
             // - 21 the second byte of the signature.
             Put16(b, 8, 0);
             Put16(b, 10, 0);
             Put32(b, 12, 0);
             Put32(b, 16, 0);
         }},
        {"directory one byte larger than the archive before the end record", false,
         [](Bytes& b) { Put32(b, b.size() - 10, (uint32_t)b.size() - 22 + 1); }},
        {"directory size 4 GB", false, [](Bytes& b) { Put32(b, b.size() - 10, 0xFFFFFFFF); }},
        {"directory taken from the archive's start", false,
         [](Bytes& b) { Put32(b, b.size() - 10, (uint32_t)b.size() - 22); }},
        {"more entries counted than the directory holds", false,
         [](Bytes& b) { Put16(b, b.size() - 14, Get16(b, b.size() - 14) + 1); }},
        {"count far beyond the directory", false, [](Bytes& b) { Put16(b, b.size() - 14, 998); }},
        {"count of 1000", false, [](Bytes& b) { Put16(b, b.size() - 14, 1000); }},
        {"last name running past the directory", false,
         [](Bytes& b) {
             // The offset is found before anything is patched, as the directory can be walked only
             // while its lengths are right.
             size_t c = ListCentralOffsets(b).back();
             // The name is stretched over the extra field and one byte further. With a name of 6
             // and an extra field of 24 bytes, 30 bytes are left in the directory and the name
             // claims 31, assuming the entry has no comment.
             Put16(b, c + kCentralNameLength, Get16(b, c + kCentralNameLength) + Get16(b, c + kCentralExtraLength) + 1);
         }},
        {"last comment running past the directory", false,
         [](Bytes& b) { Put16(b, ListCentralOffsets(b).back() + kCentralCommentLength, 0xFFFF); }},
        {"bad central signature", false, [](Bytes& b) { b[ListCentralOffsets(b)[3]] = 'Q'; }},
        {"directory one byte shorter", false,
         [](Bytes& b) { Put32(b, b.size() - 10, Get32(b, b.size() - 10) - 1); }},
        {"bad end signature", false, [](Bytes& b) { b[b.size() - 21] = 'Q'; }},
        {"truncated by one byte", false, [](Bytes& b) { b.pop_back(); }},
        {"shorter than an end record", false, [](Bytes& b) { b.resize(21); }},
        {"empty", false, [](Bytes& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = Archive("pack.zip");
        c.patch(b);
        BothModes modes(b, "directory");
        // The file and the block have to give the same verdict on the same bytes, so neither mode
        // may accept a directory that the other refuses.
        EXPECT_EQ(c.opens, modes.fileOpened);
        EXPECT_EQ(c.opens, modes.blockOpened);
        EXPECT_EQ(c.opens, modes.block.IsOpen());
    }
}

// Encryption ------------------------------------------------------------------------------

TEST(ZipReaderCrypt, PasswordLengthAndItsLossOnOpen)
{
    ZipReader reader;
    EXPECT_FALSE(reader.SetPassword(nullptr));
    EXPECT_TRUE(reader.SetPassword(std::string(62, 'p').c_str()));
    // 62 characters is the longest password taken. A longer one is refused as a whole rather than
    // shortened, which would only show up later as failed reads.
    EXPECT_FALSE(reader.SetPassword(std::string(63, 'p').c_str()));
    // An empty password is accepted, unlike a null pointer.
    EXPECT_TRUE(reader.SetPassword(""));

    // Accepted while no archive is open, but lost again on the next line. The order that works is
    // to open, set the password and then read.
    ASSERT_TRUE(reader.SetPassword(kPassword));
    ASSERT_TRUE(reader.OpenFile(Fixture("encrypted.zip").c_str()));
    ZipEntryData data;
    EXPECT_FALSE(reader.ReadEntryByName(L"a1.txt", &data)) << "the password set before opening is gone";
    ASSERT_TRUE(reader.SetPassword(kPassword));
    EXPECT_TRUE(reader.ReadEntryByName(L"a1.txt", &data));
}

// zip -P sets flag bit 3, and then checks the password against the modification time's high
// byte, not the CRC's.
TEST(ZipReaderCrypt, EntriesThatZipEncryptedReadBackWithThePassword)
{
    for (const char* archive : {"encrypted.zip", "encrypted-stored.zip"}) {
        Bytes bytes = Archive(archive);
        ZipReader reader;
        ASSERT_TRUE(reader.OpenFile(Fixture(archive).c_str()));
        ASSERT_TRUE(reader.SetPassword(kPassword));
        for (const std::string& name : ListZipNames(bytes)) {
            SCOPED_TRACE(std::string(archive) + " " + name);
            // Makes sure the fixture really takes the path with bit 3. Both sides are limited to
            // the two flags, so that other bits, such as those for the compression level, do not
            // matter.
            ASSERT_EQ(kFlagEncrypted | kFlagDataDescriptor,
                      Get16(bytes, LocalOf(bytes, name) + kLocalFlags) & (kFlagEncrypted | kFlagDataDescriptor));
            ZipEntryData data;
            ASSERT_TRUE(reader.ReadEntryByName(Backslashed(name).c_str(), &data));
            EXPECT_TRUE(Original(name) == Held(data));
        }
    }
}

TEST(ZipReaderCrypt, WrongOrMissingPasswordsFail)
{
    ZipReader reader;
    ASSERT_TRUE(reader.OpenFile(Fixture("encrypted.zip").c_str()));
    ZipEntryData data;
    EXPECT_FALSE(reader.ReadEntryByName(L"layout\\xml\\global.xml", &data)) << "no password";
    // A wrong password passes the one-byte check once in 256, and then fails to inflate.
    for (const char* wrong : {"fixture Pass", "fixture pas", "x", "fixture pass ", "0123456789"}) {
        // Replaces the previous password without opening the archive again. The attempts include
        // near misses: another case, one letter short, one space too many.
        ASSERT_TRUE(reader.SetPassword(wrong));
        EXPECT_FALSE(reader.ReadEntryByName(L"layout\\xml\\global.xml", &data)) << wrong;
        EXPECT_EQ(nullptr, data.pData);
    }
}

// Without flag bit 3 the check byte is the CRC's high byte (patched: zip -P always sets it).
TEST(ZipReaderCrypt, WithoutADataDescriptorTheCrcByteIsTheCheck)
{
    const std::string entry = "layout/xml/global.xml";
    Bytes intact = Archive("encrypted.zip");
    size_t local = LocalOf(intact, entry);
    BYTE timeHigh = intact[local + kLocalTimeHigh], crcHigh = intact[local + kLocalCrcHigh];
    // If both bytes were equal, the check would pass whichever one the reader used, and the first
    // case below could not fail as expected.
    ASSERT_NE(timeHigh, crcHigh) << "the fixture cannot tell the two bytes apart";
    struct Case { const char* what; bool crcIsTimeByte; bool reads; };
    // The encryption header still carries the time byte that zip put there. With bit 3 cleared it
    // is compared with the CRC byte, so the right password is refused in the first case and
    // accepted in the second, where the two bytes were made equal.
    for (const Case& c : {Case{"CRC byte as written by zip", false, false}, Case{"CRC byte equal to the header's check", true, true}}) {
        SCOPED_TRACE(c.what);
        Bytes b = intact;
        // Clears bit 3 alone; the encryption flag has to stay set, or the entry would be read as
        // plain data.
        Put16(b, local + kLocalFlags, Get16(b, local + kLocalFlags) & ~kFlagDataDescriptor);
        // The check byte sits inside the encrypted header and is awkward to change, so the CRC
        // field is adjusted to it instead.
        if (c.crcIsTimeByte)
            b[local + kLocalCrcHigh] = timeHigh;
        BothModes modes(b, "crccheck");
        ASSERT_TRUE(modes.blockOpened);
        modes.block.SetPassword(kPassword);
        ZipEntryData data;
        EXPECT_EQ(c.reads, modes.block.ReadEntryByName(Backslashed(entry).c_str(), &data));
        if (c.reads) {
            EXPECT_TRUE(Original(entry) == Held(data));
        }
    }
}

// Resources -------------------------------------------------------------------------------

class ZipReaderResource : public ::testing::Test
{
protected:
    // A failed ASSERT only leaves this function, and the tests may still run. s_module is then
    // still NULL, which is why each of them checks it before anything else.
    static void SetUpTestSuite()
    {
        // A copy of this executable with the archives as resources, loaded as data.
        wchar_t self[MAX_PATH];
        ASSERT_TRUE(GetModuleFileNameW(NULL, self, MAX_PATH));
        s_path = Fixture("zipres-" + std::to_string(GetCurrentProcessId()) + ".dll");
        ASSERT_TRUE(CopyFileW(self, s_path.c_str(), FALSE)) << GetLastError();
        Bytes pack = Archive("pack.zip"), text = Original("layout/xml/global.xml");
        // FALSE keeps the resources already in the copy and adds to them.
        HANDLE update = BeginUpdateResourceW(s_path.c_str(), FALSE);
        ASSERT_NE(nullptr, update) << GetLastError();
        ASSERT_TRUE(UpdateResourceW(update, L"ZIP", MAKEINTRESOURCEW(101), 0, pack.data(), (DWORD)pack.size()))
            << GetLastError();
        // A resource that can be found but holds XML text, for the case where the lookup succeeds
        // and the archive is refused.
        ASSERT_TRUE(UpdateResourceW(update, L"ZIP", L"NOTZIP", 0, text.data(), (DWORD)text.size()))
            << GetLastError();
        // The additions reach the file only here; FALSE means write them, TRUE would discard them.
        // The file can be loaded only after this.
        ASSERT_TRUE(EndUpdateResourceW(update, FALSE)) << GetLastError();
        // Loaded as data, the copy is mapped for its resources only and none of its code runs.
        s_module = LoadLibraryExW(s_path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, s_module) << GetLastError();
    }
    static void TearDownTestSuite()
    {
        // Unloaded before the delete, because Windows does not delete a file that is still mapped.
        // After a failed setup there is no module to free, but a copy may still have to be
        // removed.
        if (s_module)
            FreeLibrary(s_module);
        s_module = NULL;
        DeleteFileW(s_path.c_str());
    }
    static std::wstring s_path;
    static HMODULE s_module;
};

HMODULE ZipReaderResource::s_module = NULL;
std::wstring ZipReaderResource::s_path;

TEST_F(ZipReaderResource, EntriesReadInPlaceMatchTheFiles)
{
    ASSERT_NE(nullptr, s_module);
    ZipReader reader;
    ASSERT_TRUE(reader.OpenResource(s_module, MAKEINTRESOURCEW(101), L"ZIP"));
    Bytes pack = Archive("pack.zip");
    std::vector<std::string> names = ListZipNames(pack);
    ASSERT_EQ((int)names.size(), reader.GetEntryCount());
    for (const std::string& name : names) {
        ZipEntryData data;
        ASSERT_TRUE(reader.ReadEntryByName(Backslashed(name).c_str(), &data)) << name;
        EXPECT_TRUE(Original(name) == Held(data)) << name;
    }
    // The directory was converted in a copy: the resource's bytes are untouched.
    HRSRC resource = FindResourceW(s_module, MAKEINTRESOURCEW(101), L"ZIP");
    // LockResource gives a pointer into the loaded module itself, the same memory the reader
    // worked on, so a change made by the reader would show here.
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(s_module, resource)));
    EXPECT_EQ(0, memcmp(bytes, pack.data(), pack.size()));
}

TEST_F(ZipReaderResource, MissingResourcesChangeNothingAndBadOnesClose)
{
    ASSERT_NE(nullptr, s_module);
    ZipReader reader;
    ASSERT_TRUE(reader.OpenResource(s_module, MAKEINTRESOURCEW(101), L"ZIP"));
    // Neither an unknown id, an unknown type nor a module without the resource yields a block, so
    // the open archive is kept, as it is when OpenFile is given a missing file.
    EXPECT_FALSE(reader.OpenResource(s_module, MAKEINTRESOURCEW(102), L"ZIP"));
    EXPECT_FALSE(reader.OpenResource(s_module, MAKEINTRESOURCEW(101), L"PNG"));
    EXPECT_FALSE(reader.OpenResource(NULL, MAKEINTRESOURCEW(101), L"ZIP")) << "this executable has none";
    ASSERT_TRUE(reader.IsOpen());
    ZipEntryData data;
    EXPECT_TRUE(reader.ReadEntryByName(L"a1.txt", &data));
    // This resource exists, so the old archive is given up before the content turns out not to be
    // one, and the reader ends closed.
    EXPECT_FALSE(reader.OpenResource(s_module, L"NOTZIP", L"ZIP"));
    EXPECT_FALSE(reader.IsOpen());
}

TEST_F(ZipReaderResource, SeekAndReadStayInsideTheBlock)
{
    ASSERT_NE(nullptr, s_module);
    ZipReader reader;
    ASSERT_TRUE(reader.OpenResource(s_module, MAKEINTRESOURCEW(101), L"ZIP"));
    DWORD size = (DWORD)Archive("pack.zip").size();
    struct Case { LONG distance; DWORD method; DWORD position; };
    // The order of the rows matters, since each FILE_CURRENT starts where the row before it
    // stopped: 5, then 5 + 3 = 8, then 8 - 8 = 0. A target outside the block, before its start as
    // well as past its end, puts the position at the end, so -1 from 0 gives size and not 0.
    const Case cases[] = {
        {5, FILE_BEGIN, 5},          {3, FILE_CURRENT, 8},       {-8, FILE_CURRENT, 0},
        {-1, FILE_CURRENT, size},    {0, FILE_END, size},        {1, FILE_END, size},
        {-22, FILE_END, size - 22},  {(LONG)size, FILE_BEGIN, size}, {-1, FILE_BEGIN, size},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.position, reader.Seek(c.distance, c.method)) << c.distance << " " << c.method;

    BYTE buffer[64];
    reader.Seek(-22, FILE_END);
    EXPECT_EQ(4u, reader.Read(buffer, 4));
    EXPECT_EQ(0, memcmp(buffer, "PK\x05\x06", 4));
    EXPECT_EQ(0u, reader.Read(buffer, 0));
    // After the 4 bytes of the signature 22 - 4 = 18 remain, so a request for 64 returns 18. A
    // short count is how Read reports the end; the next call returns 0 and the position stays at
    // size.
    EXPECT_EQ(18u, reader.Read(buffer, sizeof(buffer)));
    EXPECT_EQ(0u, reader.Read(buffer, sizeof(buffer)));
    EXPECT_EQ(size, reader.Seek(0, FILE_CURRENT));
    reader.Close();
    // Once closed, even a target that was valid before gives 0.
    EXPECT_EQ(0u, reader.Seek(5, FILE_BEGIN));
    EXPECT_EQ(0u, reader.Read(buffer, 4));
}

int main(int argc, char** argv)
{
    return RunWithPathArg(argc, argv, g_dir, "FIXTURE_DIR");
}
