// The ZIP reader fed thousands of seeded mutations of real packs: it must neither crash nor
// hang, and answer every failure with a result. In memory mode each copy lies against a
// no-access page, so a read past either end of the block faults; a few hundred cases also go
// through files. A fault prints the case (archive, seed, mutation) before the process ends.
#include <gtest/gtest.h>

#include "ZipReader.h"
#include "WinTool.h"
#include "ZipMutation.h"

#include <stdio.h>
#include <string>
#include <vector>

using namespace DM;
using namespace ziptest;

namespace {

std::wstring g_dir;            // the fixtures, Z:\...
std::wstring g_skinPack;       // the launcher's own pack, when given
char g_case[512] = "";         // what is being fed, for the fault report

LONG WINAPI ReportCase(EXCEPTION_POINTERS* info)
{
    fprintf(stderr, "fault 0x%08lX while reading %s\n",
            info->ExceptionRecord->ExceptionCode, g_case);
    fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

class BlockReader : public ZipReader
{
public:
    bool Open(const GuardedCopy& copy)
    {
        return OpenBlock(reinterpret_cast<HANDLE>(1), copy.Data(), copy.Size());
    }
};

struct Tally
{
    int cases = 0;
    int opened = 0;
    int reads = 0;
};

// Everything a client of the reader does with an archive.
void Exercise(ZipReader& reader, const std::vector<std::wstring>& names, Tally& tally)
{
    reader.SetPassword("fixture pass");
    int count = reader.GetEntryCount();
    ASSERT_GE(count, 0);
    ASSERT_LE(count, 999);
    for (int i = -1; i <= count; ++i) {
        ZipEntryData data;
        if (reader.ReadEntry(i, &data)) {
            ASSERT_NE(nullptr, data.pData);
            ++tally.reads;
        } else {
            ASSERT_EQ(nullptr, data.pData);
            ASSERT_EQ(0u, data.dwSize);
        }
    }
    for (const std::wstring& name : names) {
        ZipEntryInfo info;
        HANDLE find = reader.FindFirstEntry(name.c_str(), &info);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        int steps = 0;
        do {
            ASSERT_GE(info.nIndex, 0);
            ASSERT_LT(info.nIndex, count);
            ASSERT_LT(wcsnlen(info.szFileName, MAX_PATH), (size_t)MAX_PATH);
            ASSERT_LE(++steps, count);
        } while (reader.FindNextEntry(reinterpret_cast<ZipFindHandle*>(find), &info));
        ASSERT_TRUE(reader.FindClose(find));
        ZipEntryData data;
        if (reader.ReadEntryByName(name.c_str(), &data))
            ++tally.reads;
        else
            ASSERT_EQ(nullptr, data.pData);
    }
}

struct Source
{
    std::string label;
    Bytes bytes;
    std::vector<std::wstring> names;
};

std::vector<Source> Sources()
{
    std::vector<Source> sources;
    std::vector<std::wstring> paths;
    for (const char* name : {"pack.zip", "encrypted.zip", "stored.zip", "long.zip"})
        paths.push_back(g_dir + L"\\" + Widen(name));
    if (!g_skinPack.empty())
        paths.push_back(g_skinPack);
    for (const std::wstring& path : paths) {
        Source s;
        s.label = Utf8(path);
        EXPECT_TRUE(ReadWholeFile(path, s.bytes)) << s.label;
        for (const std::string& n : ListZipNames(s.bytes))
            s.names.push_back(Backslashed(n));
        EXPECT_FALSE(s.names.empty()) << s.label;
        sources.push_back(s);
    }
    return sources;
}

void Describe(const Source& s, uint32_t seed, const Mutation& m, const char* mode)
{
    snprintf(g_case, sizeof(g_case), "%s seed %u (%s): %s", s.label.c_str(), seed, mode, m.what.c_str());
}

} // namespace

TEST(ZipReaderFuzz, UnmutatedPacksReadWhole)
{
    for (const Source& s : Sources()) {
        SCOPED_TRACE(s.label);
        GuardedCopy copy(s.bytes, true);
        BlockReader reader;
        ASSERT_TRUE(reader.Open(copy));
        Tally tally;
        Exercise(reader, s.names, tally);
        // long.zip's long name is never found by name; everything else reads both ways.
        EXPECT_GE(tally.reads, (int)(2 * s.names.size()) - 1);
    }
}

TEST(ZipReaderFuzz, MutatedPacksInMemoryAnswerEveryFailure)
{
    const uint32_t kCasesPerSource = 1000;
    for (const Source& s : Sources()) {
        Tally tally;
        for (uint32_t seed = 1; seed <= kCasesPerSource; ++seed) {
            Mutation m = Mutate(s.bytes, seed);
            Describe(s, seed, m, seed % 2 ? "block against its end" : "block against its start");
            SCOPED_TRACE(g_case);
            GuardedCopy copy(m.bytes, seed % 2 != 0);
            BlockReader reader;
            ++tally.cases;
            if (!reader.Open(copy)) {
                ASSERT_FALSE(reader.IsOpen());
                continue;
            }
            ++tally.opened;
            Exercise(reader, s.names, tally);
            if (HasFatalFailure())
                return;
        }
        printf("%s: %d cases, %d opened, %d reads succeeded\n", s.label.c_str(), tally.cases,
               tally.opened, tally.reads);
        // Most mutations leave the directory readable, so the entries are reached too.
        EXPECT_GT(tally.opened, tally.cases / 4) << s.label;
    }
}

TEST(ZipReaderFuzz, MutatedPacksInFilesAnswerEveryFailure)
{
    const uint32_t kCasesPerSource = 100;
    // Another run of this test may share the directory.
    std::wstring path = g_dir + L"\\fuzz-case-" + std::to_wstring(GetCurrentProcessId()) + L".zip";
    for (const Source& s : Sources()) {
        for (uint32_t seed = 100001; seed < 100001 + kCasesPerSource; ++seed) {
            Mutation m = Mutate(s.bytes, seed);
            Describe(s, seed, m, "file");
            SCOPED_TRACE(g_case);
            ASSERT_TRUE(WriteWholeFile(path, m.bytes));
            ZipReader reader;
            Tally tally;
            if (reader.OpenFile(path.c_str()))
                Exercise(reader, s.names, tally);
            else
                ASSERT_FALSE(reader.IsOpen());
            if (HasFatalFailure())
                return;
        }
    }
    DeleteFileW(path.c_str());
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: %s FIXTURE_DIR [SKIN_PACK.zip]\n", argv[0]);
        return 2;
    }
    g_dir = wintool::WindowsPath(Widen(argv[1]));
    if (argc > 2 && argv[2][0])
        g_skinPack = wintool::WindowsPath(Widen(argv[2]));
    SetUnhandledExceptionFilter(ReportCase);
    return RUN_ALL_TESTS();
}
