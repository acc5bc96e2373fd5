/*
 * Drives other programs from a test process: starts and kills them, finds and reads their windows,
 * presses message box buttons, injects keys and mouse input, and handles paths and scratch
 * directories. A process id usually links the parts: ListWindows snapshots the top-level windows,
 * FindTopWindow filters that list, and the waiting functions repeat the search through WaitUntil.
 * Input goes through SendInputs to whatever has the focus or lies under the cursor, so the target
 * has to be in front first. Failures come back as false, null or empty results rather than
 * exceptions of this code's own.
 */
#include "WinTool.h"

#include <shellapi.h>
#include <stdio.h>

#include <utility>

namespace wintool {

namespace {

const DWORD kPollMs = 20;
const UINT kKilledExitCode = 0xDEAD;

// Window texts are read from the window structure, never by sending WM_GETTEXT, so a hung
// program cannot block the caller.
std::wstring WindowText(HWND hwnd)
{
    std::vector<wchar_t> buffer(512);
    for (;;) {
        int n = GetWindowTextW(hwnd, buffer.data(), static_cast<int>(buffer.size()));
        // A full buffer may mean a cut text, so 511 characters in the first 512 trigger another
        // read with 2048. Growth ends once the buffer holds at least 65536, and whatever fitted by
        // then is returned.
        if (n < static_cast<int>(buffer.size()) - 1 || buffer.size() >= 65536)
            return std::wstring(buffer.data(), n > 0 ? n : 0);
        buffer.resize(buffer.size() * 4);
    }
}

std::wstring ClassName(HWND hwnd)
{
    // Window class names have at most 256 characters, so with the terminator this buffer never
    // truncates one.
    wchar_t buffer[257] = {0};
    int n = GetClassNameW(hwnd, buffer, 257);
    return std::wstring(buffer, n > 0 ? n : 0);
}

bool Matches(const WindowInfo& info, const WindowQuery& query)
{
    // A zero pid and an unset title or class match everything. Set texts are compared whole and
    // with case, so a title that is set but empty matches only untitled windows.
    if (query.pid && info.pid != query.pid)
        return false;
    if (query.visibleOnly && !info.visible)
        return false;
    if (query.title && info.title != *query.title)
        return false;
    if (query.className && info.className != *query.className)
        return false;
    return true;
}

// Carried through the LPARAM of EnumWindows. It lives on the stack of ListWindows, which is enough
// because the enumeration finishes before that call returns.
struct ListContext {
    DWORD pid;
    std::vector<WindowInfo>* out;
};

BOOL CALLBACK CollectTopWindow(HWND hwnd, LPARAM param)
{
    ListContext* context = reinterpret_cast<ListContext*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // Filtering here, before DescribeWindow, avoids reading class and title of windows that belong
    // to other processes.
    if (context->pid && pid != context->pid)
        return TRUE;
    // An exception must not unwind through the system's enumeration code that calls this function,
    // so it is caught here.
    try {
        context->out->push_back(DescribeWindow(hwnd));
    } catch (...) {
        return FALSE;  // out of memory: stop with what we have
    }
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param)
{
    try {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    // EnumChildWindows also descends into grandchildren, so callers that want direct children have
    // to check GetParent themselves.
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

bool IsButtonClass(HWND hwnd)
{
    return lstrcmpiW(ClassName(hwnd).c_str(), L"Button") == 0;
}

bool SendInputs(std::vector<INPUT>& inputs)
{
    if (inputs.empty())
        return true;
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // SendInput may insert fewer events than asked; anything short of the full batch counts as
    // failure, though the events already inserted stay in effect.
    return sent == inputs.size();
}

INPUT KeyInput(WORD vk, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    // These keys share their scan codes with others, mostly on the numeric pad, and only the
    // extended flag tells them apart. Without it, VK_LEFT could be taken for numpad 4, or right
    // Ctrl for left Ctrl.
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RCONTROL: case VK_RMENU:
    case VK_DIVIDE: case VK_NUMLOCK: case VK_LWIN: case VK_RWIN: case VK_APPS:
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        break;
    default:
        break;
    }
    if (up)
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
    return input;
}

INPUT MouseInput(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

DWORD ButtonFlag(MouseButton button, bool up)
{
    switch (button) {
    case MouseButton::Right: return up ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_RIGHTDOWN;
    case MouseButton::Middle: return up ? MOUSEEVENTF_MIDDLEUP : MOUSEEVENTF_MIDDLEDOWN;
    default: return up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    }
}

// Absolute mouse coordinates are 0..65535 over the primary screen; round up so that the
// system's truncating conversion lands on the wanted pixel.
LONG Normalise(LONG pixel, int extent)
{
    if (extent <= 0)
        return 0;
    // Pixel 100 on a 1920 wide screen gives (6553600 + 1919) / 1920 = 3414, which converts back to
    // 3414 * 1920 / 65536 = 100. Rounding down would give 3413 and land on pixel 99. The product
    // is computed in 64 bits because it overflows a LONG from pixel 32768 on.
    return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + extent - 1) / extent);
}

bool CreateDirectories(const std::wstring& path)
{
    // Make every missing ancestor, skipping the drive ("Z:") or UNC root.
    for (size_t i = 0; i <= path.size(); ++i) {
        // The end of the path counts as a separator, so the last component is created too. For
        // "Z:\a\b" the prefixes are "Z:" (skipped), "Z:\a" and "Z:\a\b". Only backslashes
        // separate.
        if (i != path.size() && path[i] != L'\\')
            continue;
        std::wstring prefix = path.substr(0, i);
        if (prefix.empty() || prefix.back() == L':' || prefix.back() == L'\\')
            continue;
        if (!CreateDirectoryW(prefix.c_str(), NULL) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    // ERROR_ALREADY_EXISTS is also reported when a plain file has the name, so the result is
    // checked to be a directory.
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Process

Process::~Process()
{
    // The object owns its process: one still running is killed here, whether it was started or
    // attached. Call Detach first to let it live on.
    if (Running())
        Kill();
    Close();
}

Process::Process(Process&& other) noexcept : pi_(other.pi_), error_(other.error_)
{
    // The source must forget the handles, or its destructor would kill the process and close
    // handles that now belong to this object.
    other.pi_ = PROCESS_INFORMATION();
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        if (Running())
            Kill();
        Close();
        pi_ = other.pi_;
        error_ = other.error_;
        other.pi_ = PROCESS_INFORMATION();
    }
    return *this;
}

bool Process::Start(const std::wstring& commandLine, const std::wstring& workDir, DWORD flags)
{
    if (Running())
        Kill();
    Close();
    // CreateProcessW may write into the command line, so it gets a mutable, terminated copy
    // instead of the caller's string.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(NULL, line.data(), NULL, NULL, FALSE, flags, NULL,
                        workDir.empty() ? NULL : workDir.c_str(), &startup, &pi_)) {
        error_ = GetLastError();
        pi_ = PROCESS_INFORMATION();
        return false;
    }
    error_ = 0;
    return true;
}

bool Process::Resume()
{
    // Meant for a process started with CREATE_SUSPENDED in its flags. An attached process has no
    // thread handle here, so the call returns false for it.
    return pi_.hThread && ResumeThread(pi_.hThread) != static_cast<DWORD>(-1);
}

bool Process::Attach(DWORD pid)
{
    if (Running())
        Kill();
    Close();
    // The three rights cover what the other methods need: waiting, killing and reading the exit
    // code.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION,
                                 FALSE, pid);
    if (!process) {
        error_ = GetLastError();
        return false;
    }
    pi_.hProcess = process;
    pi_.dwProcessId = pid;
    error_ = 0;
    return true;
}

void Process::Detach()
{
    // Closing the handles does not end the process. Afterwards Running returns false, so the
    // destructor leaves it alone.
    Close();
}

bool Process::Wait(DWORD timeoutMs, DWORD* exitCode)
{
    if (!pi_.hProcess)
        return false;
    // Running out of time is not harmless: the process is killed and false returned, so no caller
    // is left with a hung program. True means it ended by itself or had already ended, whatever
    // its exit code.
    if (WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        Kill();
        return false;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(pi_.hProcess, &code))
        return false;
    if (exitCode)
        *exitCode = code;
    return true;
}

void Process::Kill()
{
    if (!pi_.hProcess)
        return;
    TerminateProcess(pi_.hProcess, kKilledExitCode);
    // TerminateProcess only starts the termination. Waiting, for at most ten seconds, lets callers
    // rely on the process being gone, for example before they delete its files.
    WaitForSingleObject(pi_.hProcess, 10000);
}

bool Process::Running() const
{
    return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

void Process::Close()
{
    if (pi_.hThread)
        CloseHandle(pi_.hThread);
    if (pi_.hProcess)
        CloseHandle(pi_.hProcess);
    pi_ = PROCESS_INFORMATION();
}

std::wstring QuoteArg(const std::wstring& arg)
{
    // An empty argument falls through and becomes a pair of quotes; unquoted it would vanish from
    // the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    // Backslashes are literal unless they precede a quote: double those, then escape it.
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // For a quote after one backslash this writes three backslashes and then the quote: two
        // stand for the literal backslash, the third escapes the quote. Before any other character
        // the run is copied unchanged.
        if (c == L'"')
            quoted.append(backslashes * 2 + 1, L'\\');
        else
            quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::vector<std::wstring> ProgramArgs()
{
    std::vector<std::wstring> args;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return args;
    // Starts at 1 to leave out the program name, and drops the options meant for the GoogleTest
    // runner.
    for (int i = 1; i < count; ++i) {
        if (wcsncmp(argv[i], L"--gtest_", 8) != 0)
            args.push_back(argv[i]);
    }
    LocalFree(argv);
    return args;
}

// ---------------------------------------------------------------------------------------
// Windows

WindowInfo DescribeWindow(HWND hwnd)
{
    WindowInfo info;
    info.hwnd = hwnd;
    GetWindowThreadProcessId(hwnd, &info.pid);
    info.className = ClassName(hwnd);
    info.title = WindowText(hwnd);
    info.visible = IsWindowVisible(hwnd) != FALSE;
    return info;
}

std::vector<WindowInfo> ListWindows(DWORD pid)
{
    std::vector<WindowInfo> windows;
    ListContext context = {pid, &windows};
    EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&context));
    return windows;
}

HWND FindTopWindow(const WindowQuery& query)
{
    for (const WindowInfo& info : ListWindows(query.pid)) {
        if (Matches(info, query))
            return info.hwnd;
    }
    return nullptr;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    // The condition is tested before the clock, so a timeout of 0 still tests it once. The
    // unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms. Time spent inside the condition can stretch the wait beyond the timeout.
    DWORD start = GetTickCount();
    for (;;) {
        if (done())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(kPollMs);
    }
}

HWND WaitForWindow(const WindowQuery& query, DWORD timeoutMs)
{
    HWND hwnd = nullptr;
    // The lambda leaves its last search result in hwnd, so a timeout returns null.
    WaitUntil([&] { return (hwnd = FindTopWindow(query)) != nullptr; }, timeoutMs);
    return hwnd;
}

bool WaitForForeground(HWND hwnd, DWORD timeoutMs)
{
    bool foreground = false;
    // A window that is gone ends the wait at once.
    WaitUntil([&] {
        foreground = GetForegroundWindow() == hwnd;
        return foreground || !IsWindow(hwnd);
    }, timeoutMs);
    return foreground;
}

bool BringToFront(HWND hwnd, DWORD timeoutMs)
{
    // The system may refuse this request or carry it out later, so its result is ignored and the
    // actual foreground window decides.
    SetForegroundWindow(hwnd);
    return WaitForForeground(hwnd, timeoutMs);
}

// ---------------------------------------------------------------------------------------
// Message boxes

HWND WaitForMessageBox(DWORD pid, DWORD timeoutMs)
{
    WindowQuery query;
    query.className = L"#32770";
    query.pid = pid;
    // Visible means the dialog has finished WM_INITDIALOG: its buttons are final.
    query.visibleOnly = true;
    return WaitForWindow(query, timeoutMs);
}

bool ReadMessageBox(HWND box, MessageBoxInfo* info)
{
    if (!IsWindow(box) || !info)
        return false;
    info->caption = WindowText(box);
    info->owner = GetWindow(box, GW_OWNER);
    info->text.clear();
    info->buttons.clear();
    HWND text = GetDlgItem(box, 0xFFFF);
    if (text) {
        info->text = WindowText(text);
    } else {
        // Not the usual layout: take the first static that is no icon.
        for (HWND child : Children(box)) {
            LONG style = GetWindowLongW(child, GWL_STYLE);
            if (lstrcmpiW(ClassName(child).c_str(), L"Static") == 0 && (style & SS_TYPEMASK) != SS_ICON) {
                info->text = WindowText(child);
                break;
            }
        }
    }
    // Only visible push buttons directly on the box are listed, as control ids in enumeration
    // order. A box without any still returns true, with an empty list.
    for (HWND child : Children(box)) {
        if (GetParent(child) == box && IsButtonClass(child) && IsWindowVisible(child))
            info->buttons.push_back(GetDlgCtrlID(child));
    }
    return true;
}

bool PressButton(HWND box, int id)
{
    HWND button = GetDlgItem(box, id);
    // Refuses what a user could not click either. True from this function means the message was
    // posted, not that the box has acted on it.
    if (!button || !IsButtonClass(button) || !IsWindowVisible(button) || !IsWindowEnabled(button))
        return false;
    // Posted, so a box that has stopped answering cannot block the caller.
    return PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button)) != FALSE;
}

// ---------------------------------------------------------------------------------------
// Input

bool KeyDown(WORD vk)
{
    std::vector<INPUT> inputs = {KeyInput(vk, false)};
    return SendInputs(inputs);
}

bool KeyUp(WORD vk)
{
    std::vector<INPUT> inputs = {KeyInput(vk, true)};
    return SendInputs(inputs);
}

bool PressKeys(const std::vector<WORD>& vks)
{
    std::vector<INPUT> inputs;
    for (WORD vk : vks) {
        inputs.push_back(KeyInput(vk, false));
        inputs.push_back(KeyInput(vk, true));
    }
    // Sent as one batch, so input from elsewhere cannot slip in between these events; PressChord
    // relies on the same.
    return SendInputs(inputs);
}

bool PressChord(const std::vector<WORD>& modifiers, WORD vk)
{
    std::vector<INPUT> inputs;
    for (WORD modifier : modifiers)
        inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(vk, false));
    inputs.push_back(KeyInput(vk, true));
    // Modifiers are released in reverse, as a hand would do it: Ctrl, Shift and S give Ctrl down,
    // Shift down, S down, S up, Shift up, Ctrl up.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        inputs.push_back(KeyInput(*it, true));
    return SendInputs(inputs);
}

bool MouseMove(POINT screen)
{
    INPUT input = MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
    input.mi.dx = Normalise(screen.x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = Normalise(screen.y, GetSystemMetrics(SM_CYSCREEN));
    std::vector<INPUT> inputs = {input};
    return SendInputs(inputs);
}

bool MouseDown(MouseButton button)
{
    std::vector<INPUT> inputs = {MouseInput(ButtonFlag(button, false))};
    return SendInputs(inputs);
}

bool MouseUp(MouseButton button)
{
    std::vector<INPUT> inputs = {MouseInput(ButtonFlag(button, true))};
    return SendInputs(inputs);
}

bool Click(POINT screen, MouseButton button, int count)
{
    if (!MouseMove(screen))
        return false;
    std::vector<INPUT> inputs;
    // The presses follow each other without a pause, so a count of 2 can register as a double
    // click. With 0 only the cursor moves, since an empty batch counts as sent.
    for (int i = 0; i < count; ++i) {
        inputs.push_back(MouseInput(ButtonFlag(button, false)));
        inputs.push_back(MouseInput(ButtonFlag(button, true)));
    }
    return SendInputs(inputs);
}

bool MouseMoveAndStay(POINT screen)
{
    const int kTries = 20;
    const DWORD kSettleMs = 30;
    // Moves again until the cursor is found on the exact pixel after a pause, since something else
    // may shift it in between. Gives up after 20 rounds, about 600 ms.
    for (int i = 0; i < kTries; ++i) {
        if (!MouseMove(screen))
            return false;
        Sleep(kSettleMs);
        POINT now = {};
        GetCursorPos(&now);
        if (now.x == screen.x && now.y == screen.y)
            return true;
    }
    return false;
}

bool Drag(POINT from, POINT to, int steps, DWORD stepMs, MouseButton button)
{
    if (steps < 1 || !MouseMoveAndStay(from) || !MouseDown(button))
        return false;
    // The press may start a loop of the target's own (a window move) that reads the moves.
    Sleep(stepMs);
    bool moved = true;
    for (int i = 1; i <= steps && moved; ++i) {
        // Each point is computed from the start, so rounding errors do not add up and the last one
        // is exactly the target. From x 10 to 110 in 4 steps: 35, 60, 85, 110.
        POINT at = {from.x + MulDiv(to.x - from.x, i, steps), from.y + MulDiv(to.y - from.y, i, steps)};
        moved = MouseMove(at);
        Sleep(stepMs);
    }
    // Released in every case, so a failed drag leaves no button down.
    return MouseUp(button) && moved;
}

// ---------------------------------------------------------------------------------------
// The process

bool AllHeapsValid()
{
    std::vector<HANDLE> heaps(64);
    DWORD n = GetProcessHeaps((DWORD)heaps.size(), heaps.data());
    // A count above the array size means the array was too small and tells the size needed. Heaps
    // can still be added before the second call, which is why the loop below is bounded by the
    // array as well.
    if (n > heaps.size()) {
        heaps.resize(n);
        n = GetProcessHeaps((DWORD)heaps.size(), heaps.data());
    }
    for (DWORD i = 0; i < n && i < heaps.size(); ++i) {
        if (!HeapValidate(heaps[i], 0, nullptr))
            return false;
    }
    return n > 0;
}

// ---------------------------------------------------------------------------------------
// Paths and files

std::wstring WindowsPath(const std::wstring& unixPath)
{
    if (unixPath.empty() || unixPath[0] != L'/')
        return unixPath;
    // Wine's own mapping knows every drive; without it (on Windows, say) Z: is the root.
    typedef WCHAR* (CDECL * ToDos)(const char*);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    ToDos toDos = kernel ? reinterpret_cast<ToDos>(
                               reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")))
                         : nullptr;
    if (toDos) {
        if (WCHAR* dos = toDos(Utf8(unixPath).c_str())) {
            std::wstring result(dos);
            // The returned string was allocated on the process heap for the caller, so it is freed
            // there once copied.
            HeapFree(GetProcessHeap(), 0, dos);
            if (result.compare(0, 4, L"\\\\?\\") == 0)
                result.erase(0, 4);
            return result;
        }
    }
    // Also reached when the mapping returns null. "/home/x" becomes "Z:\home\x".
    std::wstring result = L"Z:" + unixPath;
    for (wchar_t& c : result) {
        if (c == L'/')
            c = L'\\';
    }
    return result;
}

std::wstring ModulePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(NULL, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::wstring();
        // A path that does not fit is cut and reported with the full buffer size, so only a
        // smaller count proves it complete.
        if (n < buffer.size())
            return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring ModuleDir()
{
    std::wstring path = ModulePath();
    size_t slash = path.find_last_of(L"\\/");
    // The directory comes without a trailing separator; callers add their own.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::string ReadFileBytes(const std::wstring& path)
{
    std::string bytes;
    FILE* f = _wfopen(path.c_str(), L"rb");
    // A file that cannot be opened gives the same empty string as an empty file.
    if (!f)
        return bytes;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    return bytes;
}

std::vector<std::wstring> ListFiles(const std::wstring& dir)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Yields bare names without the directory, in the order the file system reports them, and
        // leaves out subdirectories.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

bool RemoveTree(const std::wstring& dir)
{
    DWORD attributes = GetFileAttributesW(dir.c_str());
    // Nothing there counts as removed, which lets ScratchDir call this before its directory
    // exists.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // DeleteFileW refuses read-only files, so the attributes are reset first.
        SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
        return DeleteFileW(dir.c_str()) != FALSE;
    }
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            // The result is ignored on purpose: an entry that stays behind makes RemoveDirectoryW
            // below fail, and that reports it.
            RemoveTree(dir + L"\\" + name);
        } while (FindNextFileW(find, &data));
        // The search handle has to be closed first, as an open one can keep the directory from
        // being removed.
        FindClose(find);
    }
    return RemoveDirectoryW(dir.c_str()) != FALSE;
}

// Whatever already exists at this path is deleted, here and again in the destructor, so it must
// never name a directory with contents worth keeping. Whether the fresh directory could be made is
// kept in ok_.
ScratchDir::ScratchDir(std::wstring path) : path_(std::move(path))
{
    RemoveTree(path_);  // left over from a run that was killed
    ok_ = CreateDirectories(path_);
}

ScratchDir::~ScratchDir()
{
    RemoveTree(path_);
}

} // namespace wintool
