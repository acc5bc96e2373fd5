// The tool's own checks against the probe program. Argument 1: the probe's Unix path;
// argument 2: this test's own Unix path.
#include <gtest/gtest.h>

#include "WinTool.h"
#include "wintool_probe.h"

#include <shellapi.h>

#include <algorithm>

using namespace wintool;

namespace {

// Upper bound for waits that are expected to succeed. They return as soon as their event happens,
// so a generous value slows only a failing run.
const DWORD kWaitMs = 20000;

// Builds the command line that starts the probe: its path from argument 1, turned into a Windows
// path and quoted, then args as given. Callers must quote their own arguments where these may hold
// spaces. Without program arguments the result is empty.
std::wstring ProbeCommand(const std::wstring& args)
{
    std::vector<std::wstring> programArgs = ProgramArgs();
    if (programArgs.empty())
        return std::wstring();
    return QuoteArg(WindowsPath(programArgs[0])) + L" " + args;
}

// The process id keeps titles apart when several test processes show windows at once; with id 312,
// "probe window" becomes "probe window-312".
std::wstring UniqueTitle(const wchar_t* base)
{
    return std::wstring(base) + L"-" + std::to_wstring(GetCurrentProcessId());
}

} // namespace

TEST(WinToolProcess, WaitAnswersTheExitCode)
{
    Process probe;
    ASSERT_TRUE(probe.Start(ProbeCommand(L"exit 42"))) << probe.LastError();
    EXPECT_NE(0u, probe.Pid());
    DWORD code = 0;
    ASSERT_TRUE(probe.Wait(kWaitMs, &code));
    EXPECT_EQ(42u, code);
    EXPECT_FALSE(probe.Running());
}

TEST(WinToolProcess, WaitKillsAChildThatOutlivesTheTimeout)
{
    Process probe;
    ASSERT_TRUE(probe.Start(ProbeCommand(L"sleep")));
    // Starts at a value the wait must not touch: still finding 7 afterwards shows that a timed-out
    // Wait leaves the output alone.
    DWORD code = 7;
    EXPECT_FALSE(probe.Wait(300, &code));
    EXPECT_EQ(7u, code);
    // The probe's "sleep" never ends by itself, so it can only have stopped because Wait killed
    // it.
    EXPECT_FALSE(probe.Running());
}

TEST(WinToolProcess, DestructionKillsARunningChild)
{
    // A second handle to the process, which stays usable after the Process object has gone out of
    // scope and lets the test look at the child's end from outside.
    HANDLE copy = NULL;
    {
        Process probe;
        ASSERT_TRUE(probe.Start(ProbeCommand(L"sleep")));
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), probe.Handle(), GetCurrentProcess(), &copy,
                                    0, FALSE, DUPLICATE_SAME_ACCESS));
    }
    // The timeout of 0 makes this strict: the child must already have ended when the destructor
    // returns, not merely have been told to end.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(copy, 0));
    CloseHandle(copy);
}

TEST(WinToolProcess, SuspendedStartRunsOnlyAfterResume)
{
    Process probe;
    ASSERT_TRUE(probe.Start(ProbeCommand(L"exit 5"), std::wstring(), CREATE_SUSPENDED));
    // An unsuspended "exit 5" would normally be over within 200 ms, so a timeout here shows that
    // the main thread has not run yet.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(probe.Handle(), 200));
    ASSERT_TRUE(probe.Resume());
    DWORD code = 0;
    ASSERT_TRUE(probe.Wait(kWaitMs, &code));
    EXPECT_EQ(5u, code);
}

TEST(WinToolProcess, StartOfAMissingProgramFails)
{
    Process missing;
    EXPECT_FALSE(missing.Start(L"Z:\\no\\such\\program.exe"));
    EXPECT_NE(0u, missing.LastError());
    EXPECT_FALSE(missing.Running());
    EXPECT_FALSE(missing.Wait(10));
}

TEST(WinToolArgs, QuotedArgumentsReadBackUnchanged)
{
    // Each case stresses one quoting rule. A final backslash must not escape a closing quote,
    // backslashes right before a quote need doubling, and the empty string must still arrive as an
    // argument of its own.
    const std::wstring cases[] = {L"plain", L"two words", L"", L"a\"b", L"trail\\", L"dir\\sub dir\\",
                                  L"x\\\\\"y", L"\t", L"资源 加载"};
    // CommandLineToArgvW reads the first item, the program name, by different rules, so the cases
    // start at argv[1].
    std::wstring line = L"prog.exe";
    for (const std::wstring& c : cases)
        line += L" " + QuoteArg(c);
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(nullptr, argv);
    // Nine cases and the program name make 10. A split or lost argument changes the count, and
    // stopping here keeps the loop below from reading past argv.
    ASSERT_EQ(static_cast<int>(std::size(cases)) + 1, count);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i], std::wstring(argv[i + 1])) << i;
    LocalFree(argv);
}

TEST(WinToolWindows, FindsAndListsTheWindowsOfOneProcess)
{
    std::wstring title = UniqueTitle(L"probe window");
    Process probe;
    ASSERT_TRUE(probe.Start(ProbeCommand(QuoteArg(L"window") + L" " + QuoteArg(title))));

    WindowQuery query;
    query.title = title;
    query.className = kProbeClass;
    query.pid = probe.Pid();
    query.visibleOnly = true;
    HWND hwnd = WaitForWindow(query, kWaitMs);
    ASSERT_NE(nullptr, hwnd);

    // The same title in another process is not this window.
    WindowQuery elsewhere = query;
    // Only the pid differs from the query that just succeeded, so a match would mean that the pid
    // is ignored.
    elsewhere.pid = GetCurrentProcessId();
    EXPECT_EQ(nullptr, FindTopWindow(elsewhere));
    WindowQuery otherClass = query;
    otherClass.className = L"#32770";
    EXPECT_EQ(nullptr, WaitForWindow(otherClass, 100));

    // Unlike the query above, the list also has to contain hidden windows, so the probe's
    // "-hidden" window must turn up in it.
    std::vector<WindowInfo> windows = ListWindows(probe.Pid());
    auto find = [&](const std::wstring& t) {
        return std::find_if(windows.begin(), windows.end(), [&](const WindowInfo& w) { return w.title == t; });
    };
    auto shown = find(title);
    auto hidden = find(title + L"-hidden");
    ASSERT_NE(windows.end(), shown);
    ASSERT_NE(windows.end(), hidden);
    EXPECT_EQ(hwnd, shown->hwnd);
    EXPECT_EQ(kProbeClass, shown->className);
    EXPECT_TRUE(shown->visible);
    EXPECT_FALSE(hidden->visible);
    for (const WindowInfo& w : windows)
        EXPECT_EQ(probe.Pid(), w.pid);

    // The probe answers WM_CLOSE by quitting with 0; code starts at 1, so the 0 must come from the
    // probe.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(probe.Wait(kWaitMs, &code));
    EXPECT_EQ(0u, code);
}

// One kind of message box: flags go to MessageBoxW through the probe, buttons are the ids expected
// in this order, and press must be one of them.
struct BoxCase {
    UINT flags;
    std::vector<int> buttons;
    int press;
};

TEST(WinToolMessageBox, ReadsTextCaptionAndButtonsAndPresses)
{
    const BoxCase cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDNO},
        {MB_RETRYCANCEL | MB_ICONERROR, {IDRETRY, IDCANCEL}, IDCANCEL},
    };
    const std::wstring text = L"资源 \"加载\" 失败";
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.flags);
        std::wstring caption = UniqueTitle(L"错误");
        Process probe;
        // The flags travel as a decimal number: MB_RETRYCANCEL | MB_ICONERROR is 5 + 16, so the
        // probe gets "msgbox 21" and the two quoted texts.
        ASSERT_TRUE(probe.Start(ProbeCommand(L"msgbox " + std::to_wstring(c.flags) + L" " + QuoteArg(text) +
                                             L" " + QuoteArg(caption))));
        HWND box = WaitForMessageBox(probe.Pid(), kWaitMs);
        ASSERT_NE(nullptr, box);
        MessageBoxInfo info;
        ASSERT_TRUE(ReadMessageBox(box, &info));
        EXPECT_EQ(caption, info.caption);
        EXPECT_EQ(text, info.text);
        EXPECT_EQ(c.buttons, info.buttons);
        EXPECT_EQ(nullptr, info.owner);
        // None of the cases has an Abort button, so the press must be refused and the box must
        // stay open for the real press below.
        EXPECT_FALSE(PressButton(box, IDABORT));
        EXPECT_TRUE(probe.Running());
        ASSERT_TRUE(PressButton(box, c.press));
        DWORD code = 0;
        ASSERT_TRUE(probe.Wait(kWaitMs, &code));
        // The probe exits with what MessageBoxW returned, so this checks the button the box itself
        // registered; for IDNO that is 7.
        EXPECT_EQ(static_cast<DWORD>(c.press), code);
    }
}

TEST(WinToolPaths, UnixPathsMapToWhatWineShows)
{
    std::vector<std::wstring> args = ProgramArgs();
    ASSERT_EQ(2u, args.size());
    // Compared without regard to case, as Windows file names are.
    EXPECT_EQ(0, lstrcmpiW(ModulePath().c_str(), WindowsPath(args[1]).c_str()))
        << Utf8(ModulePath()) << " vs " << Utf8(WindowsPath(args[1]));
    EXPECT_EQ(L"C:\\windows", WindowsPath(L"C:\\windows"));
    EXPECT_EQ(L"", WindowsPath(L""));
    std::wstring dir = ModuleDir();
    // Holds only if ModuleDir has no trailing backslash and is a true prefix of the module's path.
    EXPECT_EQ(ModulePath().substr(0, dir.size() + 1), dir + L"\\");
}

TEST(WinToolPaths, ScratchDirIsRemovedWithItsContents)
{
    std::wstring root = ModuleDir() + L"\\scratch-wintool-" + std::to_wstring(GetCurrentProcessId());
    {
        // Neither root nor its subdirectory exists yet, so the constructor has to create the whole
        // chain.
        ScratchDir scratch(root + L"\\a\\b");
        ASSERT_TRUE(scratch.Ok());
        HANDLE f = CreateFileW(scratch.File(L"f.txt").c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        // Opened with share mode 0, the file could not be deleted while this handle is open, so it
        // must be closed before scratch is destroyed.
        CloseHandle(f);
        ASSERT_TRUE(CreateDirectoryW(scratch.File(L"sub").c_str(), NULL));
        // The subdirectory "sub" must not show up, since ListFiles names files only.
        EXPECT_EQ(std::vector<std::wstring>{L"f.txt"}, ListFiles(scratch.Path()));
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((root + L"\\a\\b").c_str()));
    // The destructor is checked only for a\b; the levels above it are cleared here.
    EXPECT_TRUE(RemoveTree(root));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(root.c_str()));
}
