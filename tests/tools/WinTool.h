// Helpers for end-to-end tests that drive real programs under Wine: start and wait for a
// process, find its windows, read and answer message boxes, send input, map build paths.
//
// Every wait takes a timeout in milliseconds and never blocks longer. Strings are wide
// (UTF-16) in and out; TestText.h converts from and to UTF-8.
//
// Tests run in parallel with others on the same display: always restrict window look-ups
// to the pid of the process under test.
#pragma once

#include <windows.h>

#include "TestText.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wintool {

// ---------------------------------------------------------------------------------------
// Processes

// A child process. The destructor kills a child that still runs, so a failing test
// leaves nothing behind.
class Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // CreateProcessW with commandLine (quote the program path, see QuoteArg). workDir empty:
    // the caller's current directory. flags: extra creation flags, e.g. CREATE_SUSPENDED.
    // False on failure, with the system error in LastError().
    bool Start(const std::wstring& commandLine, const std::wstring& workDir = std::wstring(),
               DWORD flags = 0);
    // Resumes the main thread of a child started with CREATE_SUSPENDED.
    bool Resume();
    // Takes hold of a running process by id (to wait for it or kill it).
    bool Attach(DWORD pid);
    // Lets go of the child without killing it.
    void Detach();

    // Waits up to timeoutMs for the child to end. True when it ended, with its exit code in
    // *exitCode; false when the time ran out (the child is then killed) or nothing runs.
    bool Wait(DWORD timeoutMs, DWORD* exitCode = nullptr);
    // Ends the child at once (exit code 0xDEAD) and waits for it to be gone.
    void Kill();
    bool Running() const;

    HANDLE Handle() const { return pi_.hProcess; }
    DWORD Pid() const { return pi_.dwProcessId; }
    DWORD MainThreadId() const { return pi_.dwThreadId; }
    DWORD LastError() const { return error_; }

private:
    void Close();
    PROCESS_INFORMATION pi_ = {};
    DWORD error_ = 0;
};

// One argument quoted for a command line by the rules CommandLineToArgvW reads back.
std::wstring QuoteArg(const std::wstring& arg);

// This program's own arguments without the program name and without --gtest_* flags.
std::vector<std::wstring> ProgramArgs();

// ---------------------------------------------------------------------------------------
// Windows

struct WindowInfo {
    HWND hwnd = nullptr;
    DWORD pid = 0;
    std::wstring className;
    std::wstring title;
    bool visible = false;
};

// What to look for; unset fields match anything.
struct WindowQuery {
    std::optional<std::wstring> title;      // exact window text
    std::optional<std::wstring> className;  // exact class name, e.g. L"#32770"
    DWORD pid = 0;                          // owning process; 0 = any
    bool visibleOnly = false;
};

WindowInfo DescribeWindow(HWND hwnd);
// Top-level windows of process pid (0: of every process), in z-order.
std::vector<WindowInfo> ListWindows(DWORD pid);
// The first top-level window matching query now, or null.
HWND FindTopWindow(const WindowQuery& query);
// Polls done until it answers true; false when timeoutMs pass first.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs);
// Polls until a top-level window matches query; null when timeoutMs pass first.
HWND WaitForWindow(const WindowQuery& query, DWORD timeoutMs);
// Polls until hwnd is the foreground window, which keyboard input goes to. A window can be
// visible before its program has activated it.
bool WaitForForeground(HWND hwnd, DWORD timeoutMs);
// Asks for hwnd to come to the front and waits until it is the foreground window. Real input
// goes to a window in front: under Wine a click that first has to activate its window can be
// lost.
bool BringToFront(HWND hwnd, DWORD timeoutMs);

// ---------------------------------------------------------------------------------------
// Message boxes

struct MessageBoxInfo {
    std::wstring caption;
    std::wstring text;
    std::vector<int> buttons;  // ids of the visible buttons (IDOK, IDCANCEL, ...), in tab order
    HWND owner = nullptr;
};

// Waits for a visible message box (dialog class "#32770") of process pid.
HWND WaitForMessageBox(DWORD pid, DWORD timeoutMs);
// Reads a message box's caption, its text (the static control with id 0xFFFF) and buttons.
bool ReadMessageBox(HWND box, MessageBoxInfo* info);
// Presses the button with id (IDOK, IDYES, ...) as a click would; false when there is none.
bool PressButton(HWND box, int id);

// ---------------------------------------------------------------------------------------
// Input through SendInput: it goes to whatever window has the focus and moves the one
// system cursor, so tests using it must not run beside each other (RUN_SERIAL).

enum class MouseButton { Left, Right, Middle };

bool KeyDown(WORD vk);
bool KeyUp(WORD vk);
// Presses and releases each key in turn.
bool PressKeys(const std::vector<WORD>& vks);
// Presses the modifiers, then key, and releases them in reverse order (e.g. Ctrl+Shift+X).
bool PressChord(const std::vector<WORD>& modifiers, WORD vk);
// Moves the cursor to a point in screen coordinates.
bool MouseMove(POINT screen);
bool MouseDown(MouseButton button = MouseButton::Left);
bool MouseUp(MouseButton button = MouseButton::Left);
// Moves to the point, then presses and releases the button count times.
bool Click(POINT screen, MouseButton button = MouseButton::Left, int count = 1);
// Moves the cursor to the point until it stays there: a window shown or moved under the pointer
// can make the X server report the pointer's earlier place after a move, and a press would
// land there. False when it does not stay.
bool MouseMoveAndStay(POINT screen);
// A drag as a hand makes it: the cursor settles at from, the button goes down, the cursor moves
// to to in steps absolute moves stepMs apart, and the button comes up there.
bool Drag(POINT from, POINT to, int steps, DWORD stepMs, MouseButton button = MouseButton::Left);

// ---------------------------------------------------------------------------------------
// The process

// HeapValidate of every heap of this process, whole (the C runtime's among them): false at
// the first damaged one.
bool AllHeapsValid();

// ---------------------------------------------------------------------------------------
// Paths and files

// The Windows path under which Wine shows a Unix path (e.g. /work/b/x.exe -> Z:\work\b\x.exe).
// A path that is already a Windows path is returned unchanged.
std::wstring WindowsPath(const std::wstring& unixPath);

// Full path of this executable, and its directory without a trailing backslash.
std::wstring ModulePath();
std::wstring ModuleDir();

// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);
// Names (not paths) of the plain files in dir.
std::vector<std::wstring> ListFiles(const std::wstring& dir);
// Deletes dir with everything under it; true when it is gone.
bool RemoveTree(const std::wstring& dir);

// A directory made on construction and removed with its contents on destruction.
class ScratchDir {
public:
    explicit ScratchDir(std::wstring path);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool Ok() const { return ok_; }
    const std::wstring& Path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
    bool ok_ = false;
};

} // namespace wintool
