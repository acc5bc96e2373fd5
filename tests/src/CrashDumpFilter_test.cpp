// The crash filter in a real crashing process: crash_helper (argument 1) is copied into a
// scratch directory under the build tree and faults there. Full-memory dumps under Wine are
// large (tens to hundreds of MB) and slow to write: every dump is deleted with the scratch
// directory, pass or fail.
#include <gtest/gtest.h>

#include "LauncherTestUtil.h"
#include "WinTool.h"

#include <dbghelp.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace wintool;

namespace {

const DWORD kCrashWaitMs = 150000;
const wchar_t kHelperName[] = L"crash_helper.exe";

// Local time as whole seconds, to compare times across minute and day boundaries.
ULONGLONG Seconds(const SYSTEMTIME& t)
{
    FILETIME ft;
    if (!SystemTimeToFileTime(&t, &ft))
        return 0;
    return ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000000ull;
}

SYSTEMTIME FromSeconds(ULONGLONG seconds)
{
    ULONGLONG ticks = seconds * 10000000ull;
    FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME t = {};
    FileTimeToSystemTime(&ft, &t);
    return t;
}

ULONGLONG NowSeconds()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return Seconds(t);
}

std::wstring DumpName(DWORD pid, const SYSTEMTIME& t)
{
    wchar_t name[MAX_PATH];
    _snwprintf(name, MAX_PATH, L"rurerazerorad-%lu-%04d-%02d-%02d-%02d-%02d-%02d.dmp", pid, t.wYear, t.wMonth,
               t.wDay, t.wHour, t.wMinute, t.wSecond);
    name[MAX_PATH - 1] = L'\0';
    return name;
}

// Splits a dump file name into its pid and local time; false for any other name.
bool ParseDumpName(const std::wstring& name, DWORD* pid, SYSTEMTIME* time)
{
    static const std::wregex pattern(L"rurerazerorad-([0-9]+)-([0-9]{4})-([0-9]{2})-([0-9]{2})-([0-9]{2})-"
                                      L"([0-9]{2})-([0-9]{2})\\.dmp");
    std::wsmatch m;
    if (!std::regex_match(name, m, pattern))
        return false;
    *pid = std::stoul(m[1].str());
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(std::stoi(m[2].str()));
    t.wMonth = static_cast<WORD>(std::stoi(m[3].str()));
    t.wDay = static_cast<WORD>(std::stoi(m[4].str()));
    t.wHour = static_cast<WORD>(std::stoi(m[5].str()));
    t.wMinute = static_cast<WORD>(std::stoi(m[6].str()));
    t.wSecond = static_cast<WORD>(std::stoi(m[7].str()));
    *time = t;
    return true;
}

struct HandleCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

FileHandle OpenForRead(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    return FileHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

bool ReadAt(HANDLE file, DWORD offset, void* buffer, DWORD size)
{
    DWORD got = 0;
    return SetFilePointer(file, static_cast<LONG>(offset), NULL, FILE_BEGIN) == offset &&
           ReadFile(file, buffer, size, &got, NULL) && got == size;
}

std::string Head(const std::wstring& path, DWORD size)
{
    FileHandle file = OpenForRead(path);
    std::string bytes(size, '\0');
    DWORD got = 0;
    if (!file || !ReadFile(file.get(), &bytes[0], size, &got, NULL))
        return std::string();
    bytes.resize(got);
    return bytes;
}

// What the tests check in a dump: its signature, the exception it records and whether it
// holds the full memory list.
struct DumpFacts {
    bool signature = false;
    bool exception = false;
    bool fullMemory = false;
    DWORD threadId = 0;
    DWORD code = 0;
    DWORD parameters = 0;
    ULONG64 info[2] = {};
};

DumpFacts ReadDump(const std::wstring& path)
{
    DumpFacts facts;
    FileHandle file = OpenForRead(path);
    MINIDUMP_HEADER header = {};
    if (!file || !ReadAt(file.get(), 0, &header, sizeof(header)))
        return facts;
    facts.signature = memcmp(&header.Signature, "MDMP", 4) == 0;
    for (ULONG32 i = 0; facts.signature && i < header.NumberOfStreams && i < 256; ++i) {
        MINIDUMP_DIRECTORY entry = {};
        if (!ReadAt(file.get(), header.StreamDirectoryRva + i * sizeof(entry), &entry, sizeof(entry)))
            break;
        if (entry.StreamType == Memory64ListStream)
            facts.fullMemory = true;
        MINIDUMP_EXCEPTION_STREAM stream = {};
        if (entry.StreamType == ExceptionStream && entry.Location.DataSize >= sizeof(stream) &&
            ReadAt(file.get(), entry.Location.Rva, &stream, sizeof(stream))) {
            facts.exception = true;
            facts.threadId = stream.ThreadId;
            facts.code = stream.ExceptionRecord.ExceptionCode;
            facts.parameters = stream.ExceptionRecord.NumberParameters;
            facts.info[0] = stream.ExceptionRecord.ExceptionInformation[0];
            facts.info[1] = stream.ExceptionRecord.ExceptionInformation[1];
        }
    }
    return facts;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
    CloseHandle(h);
    return ok && written == bytes.size();
}

class CrashDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::wstring> exes;
        launchertest::ExeArguments(1, "the crash helper's path", &exes);
        if (HasFatalFailure())
            return;
        helper_ = exes[0];
        // A fixed name, so that a run killed by its timeout is cleaned up by the next one.
        scratch_.reset(new ScratchDir(ModuleDir() + L"\\scratch-crashdump"));
        ASSERT_TRUE(scratch_->Ok());
    }

    // A directory for one case with a copy of the helper in it.
    std::wstring PlaceHelper(const std::wstring& dirName)
    {
        std::wstring dir = scratch_->File(dirName);
        if (!CreateDirectoryW(dir.c_str(), NULL))
            return std::wstring();
        std::wstring exe = dir + L"\\" + kHelperName;
        return CopyFileW(helper_.c_str(), exe.c_str(), FALSE) ? exe : std::wstring();
    }

    // Waits for the crashing child to end. No window of it may show up meanwhile: the filter
    // ends the process without any dialog.
    void WaitForCrash(Process& child, DWORD* exitCode)
    {
        DWORD start = GetTickCount();
        while (WaitForSingleObject(child.Handle(), 100) == WAIT_TIMEOUT) {
            for (const WindowInfo& w : ListWindows(child.Pid())) {
                EXPECT_FALSE(w.visible) << "window " << Utf8(w.className) << " \"" << Utf8(w.title) << "\"";
            }
            if (GetTickCount() - start > kCrashWaitMs) {
                child.Kill();
                FAIL() << "the crashing process did not end";
            }
        }
        ASSERT_TRUE(child.Wait(0, exitCode));
    }

    // The one file in dir beside the helper: a dump named for child. Its name and local time
    // go to *name and *time.
    void ExpectOneDumpOf(const Process& child, const std::wstring& dir, std::wstring* name, SYSTEMTIME* time)
    {
        std::vector<std::wstring> dumps;
        for (const std::wstring& file : ListFiles(dir)) {
            if (file != kHelperName)
                dumps.push_back(file);
        }
        ASSERT_EQ(1u, dumps.size());
        DWORD pid = 0;
        ASSERT_TRUE(ParseDumpName(dumps[0], &pid, time)) << Utf8(dumps[0]);
        EXPECT_EQ(child.Pid(), pid);
        *name = dumps[0];
    }

    std::wstring helper_;
    std::unique_ptr<ScratchDir> scratch_;
};

} // namespace

TEST_F(CrashDump, FaultWritesOneFullDumpBesideTheExecutable)
{
    std::wstring exe = PlaceHelper(L"plain");
    ASSERT_FALSE(exe.empty());
    std::wstring dir = scratch_->File(L"plain");
    // Run from elsewhere: the dump goes beside the executable, not into the current directory.
    std::wstring cwd = scratch_->File(L"cwd");
    ASSERT_TRUE(CreateDirectoryW(cwd.c_str(), NULL));

    ULONGLONG before = NowSeconds();
    Process child;
    ASSERT_TRUE(child.Start(QuoteArg(exe), cwd)) << child.LastError();
    DWORD code = 0;
    ASSERT_NO_FATAL_FAILURE(WaitForCrash(child, &code));
    ULONGLONG after = NowSeconds();
    EXPECT_EQ(static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION), code);

    EXPECT_TRUE(ListFiles(cwd).empty());
    std::wstring name;
    SYSTEMTIME time = {};
    ASSERT_NO_FATAL_FAILURE(ExpectOneDumpOf(child, dir, &name, &time));
    // The name carries the local time of the crash, which lies within the run.
    ULONGLONG stamp = Seconds(time);
    EXPECT_LE(before, stamp) << Utf8(name);
    EXPECT_GE(after, stamp) << Utf8(name);

    std::wstring path = dir + L"\\" + name;
    EXPECT_EQ("MDMP", Head(path, 4));
    DumpFacts facts = ReadDump(path);
    EXPECT_TRUE(facts.fullMemory);
    ASSERT_TRUE(facts.exception);
    // The exception as the faulting thread saw it: a write to address 0.
    EXPECT_EQ(child.MainThreadId(), facts.threadId);
    EXPECT_EQ(static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION), facts.code);
    ASSERT_GE(facts.parameters, 2u);
    EXPECT_EQ(1u, facts.info[0]);
    EXPECT_EQ(0u, facts.info[1]);
}

TEST_F(CrashDump, ExistingFileOfTheSameNameIsOverwritten)
{
    std::wstring exe = PlaceHelper(L"existing");
    ASSERT_FALSE(exe.empty());
    std::wstring dir = scratch_->File(L"existing");

    // Suspended, the child's pid is known before it can crash: lay a stale file under every
    // name it can pick in the next minute.
    Process child;
    ASSERT_TRUE(child.Start(QuoteArg(exe), dir, CREATE_SUSPENDED)) << child.LastError();
    const std::string stale = "stale";
    const ULONGLONG now = NowSeconds();
    const int kWindow = 60;
    for (int i = -1; i <= kWindow; ++i)
        ASSERT_TRUE(WriteFileBytes(dir + L"\\" + DumpName(child.Pid(), FromSeconds(now + i)), stale));
    ASSERT_TRUE(child.Resume());
    DWORD code = 0;
    ASSERT_NO_FATAL_FAILURE(WaitForCrash(child, &code));
    EXPECT_EQ(static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION), code);

    std::vector<std::wstring> files = ListFiles(dir);
    EXPECT_EQ(static_cast<size_t>(kWindow + 2 + 1), files.size()) << "a dump under a new name";
    int dumps = 0;
    for (const std::wstring& name : files) {
        if (name == kHelperName)
            continue;
        std::string head = Head(dir + L"\\" + name, 8);
        if (head.compare(0, 4, "MDMP") == 0)
            ++dumps;
        else
            EXPECT_EQ(stale, head) << Utf8(name);
    }
    EXPECT_EQ(1, dumps);
}

TEST_F(CrashDump, DumpPathPastMaxPathStillLandsBesideTheExecutable)
{
    // The executable's path fits MAX_PATH, its directory plus "\rurerazerorad-<pid>-<time>.dmp"
    // (at least 39 characters after the backslash) does not. CreateProcessW starts no executable
    // whose own path passes MAX_PATH: check-long-path-dump.sh starts one from Wine's Unix side.
    const size_t kDirLength = 230;
    std::wstring base = scratch_->File(L"");
    ASSERT_LT(base.size() + 10, kDirLength) << "the build directory is too deep for this test";
    std::wstring dirName(kDirLength - base.size(), L'd');
    std::wstring exe = PlaceHelper(dirName);
    ASSERT_FALSE(exe.empty()) << GetLastError();
    std::wstring dir = scratch_->File(dirName);
    ASSERT_EQ(kDirLength, dir.size());
    ASSERT_LT(exe.size(), static_cast<size_t>(MAX_PATH));
    std::wstring cwd = scratch_->File(L"cwd");
    ASSERT_TRUE(CreateDirectoryW(cwd.c_str(), NULL));

    Process child;
    ASSERT_TRUE(child.Start(QuoteArg(exe), cwd)) << child.LastError();
    DWORD code = 0;
    ASSERT_NO_FATAL_FAILURE(WaitForCrash(child, &code));
    EXPECT_EQ(static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION), code);

    std::wstring name;
    SYSTEMTIME time = {};
    ASSERT_NO_FATAL_FAILURE(ExpectOneDumpOf(child, dir, &name, &time));
    EXPECT_GE(dir.size() + 1 + name.size(), static_cast<size_t>(MAX_PATH));
    EXPECT_EQ("MDMP", Head(dir + L"\\" + name, 4));
    EXPECT_TRUE(ListFiles(cwd).empty());
    EXPECT_TRUE(ListFiles(scratch_->Path()).empty());
}
