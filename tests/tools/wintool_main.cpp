// wintool: the helpers of WinTool.h on the command line, for scripts and manual checks
// under Wine. Output is UTF-8, one item per line. Exit code 0 on success, 1 when the thing
// looked for did not happen (not found, timed out), 2 on a usage error.
#include "WinTool.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <string>
#include <vector>

namespace {

// Shown on stderr for each usage error. The defaults and names in it repeat what Parsed,
// ParseButton and ParseKey hold, so change them together.
const wchar_t kUsage[] =
    L"usage: wintool COMMAND ...\n"
    L"  run [--cwd DIR] [--timeout MS] -- PROGRAM [ARGS...]\n"
    L"        start PROGRAM and wait (default 30000 ms, then kill it); prints pid and exit code\n"
    L"  start [--cwd DIR] -- PROGRAM [ARGS...]   start and leave running; prints the pid\n"
    L"  wait PID [--timeout MS]                  wait for a process (kill it on timeout)\n"
    L"  find [--title T] [--class C] [--pid N] [--visible] [--timeout MS]\n"
    L"        wait for a top-level window; prints its handle\n"
    L"  list [PID]                     top-level windows: handle pid visible class title\n"
    L"  msgbox HWND                    caption, text, owner and buttons of a message box\n"
    L"  press HWND BUTTON              BUTTON: ok cancel abort retry ignore yes no close\n"
    L"                                 help tryagain continue, or a number\n"
    L"  key KEY...                     press and release keys (a-z 0-9 f1-f24 enter esc tab\n"
    L"                                 space back left right up down home end del ins\n"
    L"                                 pgup pgdn shift ctrl alt, or a number)\n"
    L"  move X Y                       move the cursor (screen coordinates)\n"
    L"  click X Y [left|right|middle] [COUNT]\n"
    L"  winpath PATH                   the Windows path Wine shows for a Unix path\n"
    L"  hold                           start Wine's desktop process outside the tests and\n"
    L"                                 keep it up until the wineserver ends\n";

// Writes by byte count, so the text needs no terminator. The flush lets a script read a line, such
// as the pid printed by "run", while the tool is still waiting.
void Write(FILE* stream, const std::wstring& text)
{
    std::string utf8 = Utf8(text);
    fwrite(utf8.data(), 1, utf8.size(), stream);
    fflush(stream);
}

void Out(const std::wstring& line) { Write(stdout, line + L"\n"); }
void Err(const std::wstring& line) { Write(stderr, line + L"\n"); }

// Decimal, or hexadecimal padded to eight digits: 255 gives "255" or "0x000000FF". ParseNumber
// reads both forms back, so a printed window handle can be passed to a later command.
std::wstring Number(unsigned long value, bool hex = false)
{
    wchar_t buffer[32];
    _snwprintf(buffer, 32, hex ? L"0x%08lX" : L"%lu", value);
    // _snwprintf leaves out the terminator when the text fills the buffer.
    buffer[31] = L'\0';
    return buffer;
}

// Accepts text only if wcstoul consumes all of it, so "12x" and "" fail. Base 0 picks the radix by
// prefix: "0x10" is 16 and "010" is 8. A minus sign is accepted and wraps, which the move and
// click commands turn back into a negative coordinate. On trailing junk *value has already been
// overwritten, so callers must check the result first.
bool ParseNumber(const std::wstring& text, unsigned long* value)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    *value = wcstoul(text.c_str(), &end, 0);
    return end && *end == L'\0';
}

int Usage()
{
    Write(stderr, kUsage);
    return 2;
}

// Options before "--" or the positional arguments; the rest joined as a command line.
struct Parsed {
    // Arguments that are neither options nor option values, in order; the command name is not
    // among them.
    std::vector<std::wstring> positional;
    std::wstring cwd, title, className;
    // These flags tell an option given with an empty value from one not given at all, which the
    // empty strings alone could not.
    bool hasTitle = false, hasClass = false, visible = false;
    // The timeout is in milliseconds; a pid of 0 means that --pid was not given.
    unsigned long timeout = 30000, pid = 0;
    std::wstring commandLine;
    // Goes false on an unknown option, a missing value or a bad number, and stays false; Main then
    // prints the usage without running the command.
    bool ok = true;
};

// Walks args from index from, after the command name. Options and positional arguments may be
// mixed freely until "--", which ends the parsing. Whether an option makes sense for the command
// is not checked here, so "list --visible" parses without complaint.
Parsed Parse(const std::vector<std::wstring>& args, size_t from)
{
    Parsed p;
    for (size_t i = from; i < args.size(); ++i) {
        const std::wstring& a = args[i];
        // An option that lacks its value fails its own branch, falls through to the "--" prefix
        // test below and is rejected there.
        bool hasValue = i + 1 < args.size();
        if (a == L"--") {
            for (size_t j = i + 1; j < args.size(); ++j) {
                if (!p.commandLine.empty())
                    p.commandLine += L' ';
                // Only the first item is a program path and gets translated; the arguments after
                // it are passed on unchanged apart from quoting. So "-- /bin/p.exe 'a b'" becomes
                // the Windows form of the path, followed by one quoted argument.
                p.commandLine += wintool::QuoteArg(j == i + 1 ? wintool::WindowsPath(args[j]) : args[j]);
            }
            break;
        } else if (a == L"--cwd" && hasValue) {
            p.cwd = wintool::WindowsPath(args[++i]);
        } else if (a == L"--title" && hasValue) {
            p.title = args[++i];
            p.hasTitle = true;
        } else if (a == L"--class" && hasValue) {
            p.className = args[++i];
            p.hasClass = true;
        } else if (a == L"--visible") {
            p.visible = true;
        } else if (a == L"--timeout" && hasValue) {
            p.ok = p.ok && ParseNumber(args[++i], &p.timeout);
        } else if (a == L"--pid" && hasValue) {
            // The value is taken whatever it looks like, as for the other options, so "--pid
            // --visible" is a bad number and not two options.
            p.ok = p.ok && ParseNumber(args[++i], &p.pid);
        } else if (a.compare(0, 2, L"--") == 0) {
            p.ok = false;
        } else {
            p.positional.push_back(a);
        }
    }
    return p;
}

// Maps a button name, in any case, to its dialog id. Other text must be a number, which allows ids
// that have no name here; it is not checked against the real buttons, since PressButton reports a
// missing one.
bool ParseButton(const std::wstring& name, int* id)
{
    static const struct { const wchar_t* name; int id; } kButtons[] = {
        {L"ok", IDOK}, {L"cancel", IDCANCEL}, {L"abort", IDABORT}, {L"retry", IDRETRY},
        {L"ignore", IDIGNORE}, {L"yes", IDYES}, {L"no", IDNO}, {L"close", IDCLOSE},
        {L"help", IDHELP}, {L"tryagain", IDTRYAGAIN}, {L"continue", IDCONTINUE},
    };
    for (const auto& b : kButtons) {
        if (_wcsicmp(name.c_str(), b.name) == 0) {
            *id = b.id;
            return true;
        }
    }
    unsigned long value = 0;
    if (!ParseNumber(name, &value))
        return false;
    *id = static_cast<int>(value);
    return true;
}

// Turns a key name into a virtual-key code by trying the named keys, single characters, function
// keys and plain numbers in that order. The order decides ambiguous input: "5" is the digit key,
// not code 5, and "f" is the letter, while "f5" is a function key.
bool ParseKey(const std::wstring& name, WORD* vk)
{
    static const struct { const wchar_t* name; WORD vk; } kKeys[] = {
        {L"enter", VK_RETURN}, {L"esc", VK_ESCAPE}, {L"tab", VK_TAB}, {L"space", VK_SPACE},
        {L"back", VK_BACK}, {L"left", VK_LEFT}, {L"right", VK_RIGHT}, {L"up", VK_UP},
        {L"down", VK_DOWN}, {L"home", VK_HOME}, {L"end", VK_END}, {L"del", VK_DELETE},
        {L"ins", VK_INSERT}, {L"pgup", VK_PRIOR}, {L"pgdn", VK_NEXT}, {L"shift", VK_SHIFT},
        {L"ctrl", VK_CONTROL}, {L"alt", VK_MENU},
    };
    for (const auto& k : kKeys) {
        if (_wcsicmp(name.c_str(), k.name) == 0) {
            *vk = k.vk;
            return true;
        }
    }
    if (name.size() == 1 && iswalnum(name[0])) {
        *vk = static_cast<WORD>(towupper(name[0]));
        return true;
    }
    unsigned long f = 0;
    if (name.size() >= 2 && towlower(name[0]) == L'f' && ParseNumber(name.substr(1), &f) && f >= 1 && f <= 24) {
        *vk = static_cast<WORD>(VK_F1 + f - 1);
        return true;
    }
    unsigned long value = 0;
    // Virtual-key codes run from 1 to 0xFE; the check comes before the cast to WORD, which would
    // cut off larger values.
    if (!ParseNumber(name, &value) || value == 0 || value > 0xFE)
        return false;
    *vk = static_cast<WORD>(value);
    return true;
}

// Waits for the process and prints its exit code, decimal and hexadecimal.
int WaitAndReport(wintool::Process& process, DWORD timeoutMs)
{
    // The result tells only whether the process ended in time. A child that exits with 3 still
    // makes this return 0, and scripts must take the 3 from the printed line, which reads "exit 3
    // 0x00000003".
    DWORD code = 0;
    if (!process.Wait(timeoutMs, &code)) {
        Err(L"timed out; killed");
        return 1;
    }
    Out(L"exit " + Number(code) + L" " + Number(code, true));
    return 0;
}

// Shared by "run" and "start", which differ only in wait. An empty command line means there was no
// "--" or nothing after it.
int Run(const Parsed& p, bool wait)
{
    if (p.commandLine.empty())
        return Usage();
    wintool::Process process;
    if (!process.Start(p.commandLine, p.cwd)) {
        Err(L"cannot start: error " + Number(process.LastError()));
        return 1;
    }
    // Printed before the wait, so a caller can use the pid while the program is still running.
    Out(L"pid " + Number(process.Pid()));
    if (!wait) {
        // Without this the Process destructor would kill the child as soon as the function
        // returns.
        process.Detach();
        return 0;
    }
    return WaitAndReport(process, p.timeout);
}

// Run before a test run, this brings Wine's desktop process (explorer) up and keeps it up
// in a detached holder process, then returns. Otherwise the first test that shows a window
// starts explorer, which inherits that test's output pipe and keeps ctest waiting for it
// until every window of the run is gone. "hold --serve EVENT" is the holder itself.
int Hold(const std::vector<std::wstring>& pos)
{
    if (pos.size() == 2 && pos[0] == L"--serve") {
        // Must come before the event is set, because the parent takes the signal to mean that the
        // desktop is up.
        GetDesktopWindow();  // starts the desktop process and waits until it is up
        HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, pos[1].c_str());
        // If the event cannot be opened the holder stays up unannounced, and the parent gives up
        // after its timeout and ends it.
        if (ready) {
            SetEvent(ready);
            CloseHandle(ready);
        }
        Sleep(INFINITE);
        return 0;
    }
    if (!pos.empty())
        return Usage();
    // The pid in the name keeps "hold" commands that run at the same time from signalling each
    // other.
    std::wstring name = L"wintool-hold-" + Number(GetCurrentProcessId());
    // Created before the holder starts, so that the holder finds it by name.
    HANDLE ready = CreateEventW(NULL, TRUE, FALSE, name.c_str());
    if (!ready)
        return 1;
    wintool::Process holder;
    // The holder is this same program, started with the two arguments that lead into the branch
    // above. DETACHED_PROCESS keeps it from inheriting this console.
    bool ok = holder.Start(wintool::QuoteArg(wintool::ModulePath()) + L" hold --serve " + name,
                           std::wstring(), DETACHED_PROCESS);
    if (ok) {
        // The event has to stay at index 0, since only WAIT_OBJECT_0 counts as success. Waiting on
        // the process as well ends the wait at once if the holder dies early, instead of after the
        // full 30 seconds.
        HANDLE waits[2] = {ready, holder.Handle()};
        ok = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
        if (ok)
            holder.Detach();  // stays up until the wineserver is stopped
    }
    CloseHandle(ready);
    // On this path the holder was not detached, so its destructor ends a holder that is still
    // running.
    if (!ok)
        Err(L"the desktop did not come up");
    return ok ? 0 : 1;
}

// Picks the command from args[0] and returns the process exit code. Each command checks the number
// of its own positional arguments before it acts; an unknown name falls through to the usage at
// the end.
int Main(const std::vector<std::wstring>& args)
{
    if (args.empty())
        return Usage();
    const std::wstring& command = args[0];
    // Handled ahead of Parse, which would reject the holder's "--serve" as an unknown option.
    if (command == L"hold")
        return Hold(std::vector<std::wstring>(args.begin() + 1, args.end()));
    Parsed p = Parse(args, 1);
    if (!p.ok)
        return Usage();
    const std::vector<std::wstring>& pos = p.positional;

    if (command == L"run" || command == L"start")
        return Run(p, command == L"run");

    if (command == L"wait") {
        unsigned long pid = 0;
        if (pos.size() != 1 || !ParseNumber(pos[0], &pid))
            return Usage();
        wintool::Process process;
        // From here on an attached process is treated like one started by "run", so it too is
        // killed when the timeout passes.
        if (!process.Attach(pid)) {
            Err(L"no such process");
            return 1;
        }
        return WaitAndReport(process, p.timeout);
    }

    if (command == L"find") {
        wintool::WindowQuery query;
        // Set only when given, so a missing option leaves the query's own default in place.
        if (p.hasTitle)
            query.title = p.title;
        if (p.hasClass)
            query.className = p.className;
        query.pid = p.pid;
        query.visibleOnly = p.visible;
        HWND hwnd = wintool::WaitForWindow(query, p.timeout);
        if (!hwnd) {
            Err(L"not found");
            return 1;
        }
        Out(Number(reinterpret_cast<unsigned long>(hwnd), true));
        return 0;
    }

    if (command == L"list") {
        unsigned long pid = 0;
        // Without an argument pid stays 0; a single argument must be a number.
        if (pos.size() > 1 || (pos.size() == 1 && !ParseNumber(pos[0], &pid)))
            return Usage();
        for (const wintool::WindowInfo& w : wintool::ListWindows(pid)) {
            Out(Number(reinterpret_cast<unsigned long>(w.hwnd), true) + L" " + Number(w.pid) + L" " +
                (w.visible ? L"visible " : L"hidden ") + w.className + L" \"" + w.title + L"\"");
        }
        return 0;
    }

    if (command == L"msgbox" || command == L"press") {
        unsigned long handle = 0;
        // "msgbox" takes just the handle and "press" the handle and a button. The count is tested
        // first, so pos[0] is read only when it exists.
        if (pos.size() != (command == L"msgbox" ? 1u : 2u) || !ParseNumber(pos[0], &handle))
            return Usage();
        HWND box = reinterpret_cast<HWND>(handle);
        if (command == L"press") {
            int id = 0;
            if (!ParseButton(pos[1], &id))
                return Usage();
            if (!wintool::PressButton(box, id)) {
                Err(L"no such button");
                return 1;
            }
            return 0;
        }
        wintool::MessageBoxInfo info;
        if (!wintool::ReadMessageBox(box, &info)) {
            Err(L"no such window");
            return 1;
        }
        Out(L"caption " + info.caption);
        Out(L"text " + info.text);
        Out(L"owner " + Number(reinterpret_cast<unsigned long>(info.owner), true));
        std::wstring buttons = L"buttons";
        // Buttons are printed as numeric ids, which "press" accepts as they are: a Yes/No box
        // gives "buttons 6 7".
        for (int id : info.buttons)
            buttons += L" " + Number(static_cast<unsigned long>(id));
        Out(buttons);
        return 0;
    }

    if (command == L"key") {
        std::vector<WORD> keys;
        // All names are translated before any key is sent, so a typo in the last one presses
        // nothing.
        for (const std::wstring& name : pos) {
            WORD vk = 0;
            if (!ParseKey(name, &vk))
                return Usage();
            keys.push_back(vk);
        }
        if (keys.empty())
            return Usage();
        return wintool::PressKeys(keys) ? 0 : 1;
    }

    if (command == L"move" || command == L"click") {
        unsigned long x = 0, y = 0;
        if (pos.size() < 2 || !ParseNumber(pos[0], &x) || !ParseNumber(pos[1], &y))
            return Usage();
        // The cast restores negative coordinates: "-5" was parsed as 4294967291 and becomes -5
        // again.
        POINT point = {static_cast<LONG>(x), static_cast<LONG>(y)};
        if (command == L"move") {
            if (pos.size() != 2)
                return Usage();
            return wintool::MouseMove(point) ? 0 : 1;
        }
        wintool::MouseButton button = wintool::MouseButton::Left;
        unsigned long count = 1;
        // The count can follow only a named button: "click 10 20 left 2" clicks twice, while
        // "click 10 20 2" is a usage error because "2" is no button.
        if (pos.size() > 2) {
            if (pos[2] == L"right")
                button = wintool::MouseButton::Right;
            else if (pos[2] == L"middle")
                button = wintool::MouseButton::Middle;
            else if (pos[2] != L"left")
                return Usage();
        }
        if (pos.size() > 4 || (pos.size() == 4 && !ParseNumber(pos[3], &count)))
            return Usage();
        return wintool::Click(point, button, static_cast<int>(count)) ? 0 : 1;
    }

    if (command == L"winpath") {
        if (pos.size() != 1)
            return Usage();
        Out(wintool::WindowsPath(pos[0]));
        return 0;
    }

    return Usage();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Output is written as UTF-8 bytes, so a console has to decode it that way.
    SetConsoleOutputCP(CP_UTF8);
    // Plain "\n" line ends, so shell scripts can read the output.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    try {
        // The catch below turns an exception from a command into exit code 1, so the caller still
        // gets one of the documented codes.
        return Main(args);
    } catch (...) {
        Err(L"internal error");
        return 1;
    }
}
