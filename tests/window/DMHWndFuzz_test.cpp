// Seeded mutations of the launcher's own layouts, built into real host windows.
//
// Every *.xml of the layout folder whose top element is "dm" is a base (the layouts of the
// popup, the game window and the login window). A case takes one base and a few
// mutations: truncations and byte edits of the text, duplicated elements, deeply nested
// elements, extreme and garbage attribute values, many attributes on one element, "sub"
// includes that form cycles and fan-outs, and styles that name styles. The result is built with
// DMHWnd::CreateFromBuffer, shown without activation, resized, painted, clicked, wheeled and
// tabbed through with posted messages (never real input), and destroyed. Then every heap of
// the process is validated, and no control and no main-window entry may be left over. A case
// ends with its result code: 0 when a window was built and exercised, 1 when creation answered
// no window. A case that faults or runs past its deadline ends the process with kWatchdogExit,
// naming the case.
//
//   window_hwnd_fuzz_test SKIN.zip LAYOUT_DIR [--seed=N] [--cases=N] [--first=K] [--xml=FILE]
//
// CI runs kDefaultSeed with kDefaultCases cases. A longer run by hand with another seed, from
// the build tree:
//   DM_FUZZ_SEED=4711 DM_FUZZ_CASES=3000 ../scripts/with-display.sh . ctest -R hwnd_fuzz -V
// (or --seed=4711 --cases=3000). A failure names its seed and case number; --first=K with
// --cases=1 runs that case alone (pools keep what earlier cases added, which a case seldom
// depends on). DM_FUZZ_VERBOSE prints each case before it runs, DM_FUZZ_DUMP=FILE writes its
// layout there, and --xml=FILE runs one layout file as it stands.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "DMHWnd.h"
#include "DMMsgLoop.h"
#include "DMMsgLoopTool.h"
#include "WinTool.h"
#include "WindowTestApp.h"

using namespace wintest;

namespace {

const uint32_t kDefaultSeed = 20240611;
const int kDefaultCases = 24;
const DWORD kCaseDeadlineMs = 30000;
const int kWatchdogExit = 4;

// Result codes of a case.
const int kCaseBuilt = DM_ECODE_OK;
const int kCaseNoWindow = DM_ECODE_FAIL;

std::wstring g_layoutDir;
uint32_t g_seed = kDefaultSeed;
int g_cases = kDefaultCases;
int g_first = 0;
std::wstring g_xmlFile;   // --xml: one layout as it stands, no mutation
bool g_verbose = false;   // DM_FUZZ_VERBOSE: each case is printed before it runs

// What is running, for the fault report and the watchdog.
char g_what[1024] = "";
volatile LONG g_caseIndex = -1;
volatile DWORD g_caseStart = 0;
volatile LONG g_faults = 0;
volatile LONG g_caseFaults = 0;   // g_faults when the case began
// The top of the stack of a thread that overflowed it, for the report.
DWORD g_overflowStack[16384];
volatile LONG g_overflowed = 0;

bool IsFault(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_IN_PAGE_ERROR:
    case 0xC0000374:   // STATUS_HEAP_CORRUPTION
        return true;
    default:
        return false;
    }
}

// Straight to the standard error handle: no lock of the C runtime, little stack. A thread that
// overflows its stack again inside a handler is ended by Wine with whatever it holds.
void WriteError(const char* text, size_t length)
{
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text, (DWORD)length, &written, nullptr);
}

void Report(const char* event)
{
    char line[1200];
    int n = snprintf(line, sizeof(line), "%s in %s\n", event, g_what);
    if (n > 0)
        WriteError(line, std::min((size_t)n, sizeof(line) - 1));
}

// First chance: Wine's dispatcher swallows faults inside window procedures, so a fault is
// counted where it is raised; the watchdog ends the process then.
LONG CALLBACK CountFault(EXCEPTION_POINTERS* info)
{
    DWORD code = info->ExceptionRecord->ExceptionCode;
    if (!IsFault(code))
        return EXCEPTION_CONTINUE_SEARCH;
    if (code != EXCEPTION_STACK_OVERFLOW) {
        char event[64];
        snprintf(event, sizeof(event), "fault 0x%08lX at %p", code, info->ExceptionRecord->ExceptionAddress);
        Report(event);
    } else if (InterlockedExchange(&g_overflowed, 1) == 0) {
        // The stack above the fault, as far as its committed part goes.
        UINT_PTR esp = info->ContextRecord->Esp;
        MEMORY_BASIC_INFORMATION mbi = {};
        if (::VirtualQuery((const void*)esp, &mbi, sizeof(mbi))) {
            UINT_PTR end = (UINT_PTR)mbi.BaseAddress + mbi.RegionSize;
            memcpy(g_overflowStack, (const void*)esp, std::min(sizeof(g_overflowStack), (size_t)(end - esp)));
        }
    }
    InterlockedIncrement(&g_faults);
    return EXCEPTION_CONTINUE_SEARCH;
}

// The words of the overflowed stack that point into this executable's image: mostly return
// addresses, for addr2line.
void ReportOverflowStack()
{
    HMODULE exe = ::GetModuleHandleW(nullptr);
    const IMAGE_NT_HEADERS* nt =
        (const IMAGE_NT_HEADERS*)((const BYTE*)exe + ((const IMAGE_DOS_HEADER*)exe)->e_lfanew);
    DWORD lo = (DWORD)(UINT_PTR)exe, hi = lo + nt->OptionalHeader.SizeOfImage;
    std::string line = "stack overflow, return addresses:";
    int n = 0;
    for (DWORD w : g_overflowStack) {
        if (w > lo && w < hi && n++ < 64) {
            char buf[16];
            snprintf(buf, sizeof(buf), " 0x%lx", w);
            line += buf;
        }
    }
    line += "\n";
    WriteError(line.data(), line.size());
}

DWORD WINAPI Watchdog(void*)
{
    for (;;) {
        ::Sleep(250);
        DWORD ms = ::GetTickCount() - g_caseStart;
        if (g_caseIndex >= 0 && (ms > kCaseDeadlineMs || g_faults != g_caseFaults)) {
            // The case's thread may be gone with locks held: no orderly exit.
            Report(ms > kCaseDeadlineMs ? "ran away" : "faulted");
            if (g_overflowed)
                ReportOverflowStack();
            ::TerminateProcess(::GetCurrentProcess(), kWatchdogExit);
        }
    }
}

struct Base
{
    std::string name;
    std::string xml;
};

// The host layouts of the folder: the files whose top element is "dm".
std::vector<Base> ReadBases(const std::wstring& dir)
{
    std::vector<Base> bases;
    for (const std::wstring& file : wintool::ListFiles(dir)) {
        if (file.size() < 4 || 0 != _wcsicmp(file.c_str() + file.size() - 4, L".xml"))
            continue;
        std::string xml = wintool::ReadFileBytes(dir + L"\\" + file);
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8))
            continue;
        if (doc.document_element() && 0 == _wcsicmp(doc.document_element().name(), L"dm"))
            bases.push_back({Utf8(file), xml});
    }
    std::sort(bases.begin(), bases.end(), [](const Base& a, const Base& b) { return a.name < b.name; });
    return bases;
}

class Utf8Writer : public pugi::xml_writer
{
public:
    std::string text;
    void write(const void* data, size_t size) override { text.append((const char*)data, size); }
};

// ---- what mutations draw from -----------------------------------------------------------

const wchar_t* const kTags[] = {L"window", L"button", L"window", L"button", L"sub", L"probe", L"failwnd",
                                L"box", L"root", L"dm", L"skin", L"style", L"imglist", L"img9",
                                L"nosuchclass", L"Window", L"BUTTON"};

const wchar_t* const kAttrs[] = {
    // host
    L"initsize", L"minsize", L"maxsize", L"maxinset", L"bresize", L"btranslucent", L"alpha", L"h", L"s", L"l",
    L"title", L"regtip", L"regdraw", L"transid",
    // control
    L"name", L"id", L"bvisible", L"bdisable", L"bplaceholder", L"bcache", L"bolnydrawclient", L"bfocusable",
    L"bshowdrawfocus", L"bmsgnohandle", L"bdrag", L"style", L"text", L"tiptext", L"tipxmlid", L"tipdelay",
    L"tipspan", L"tipflags", L"maxwidth", L"minwidth", L"maxheight", L"minheight", L"width", L"height",
    L"rcpadd", L"pos", L"possize", L"src",
    // look
    L"skin", L"ncskin", L"ncmargin", L"cursor", L"clrbg", L"clrbghover", L"clrbgpush", L"clrbgdisable",
    L"clrbgnoactive", L"clrnc", L"clrnchover", L"clrtext", L"clrtexthover", L"clrtextpush", L"font",
    L"fonthover", L"fontpush", L"fontdisable", L"textmode", L"align", L"valign", L"bdot",
    // button and skins
    L"banimate", L"animatesteps", L"bmultilines", L"lineinter", L"iconskin", L"accel", L"states", L"margin",
    L"btitle", L"bvert",
    // case variants and nonsense
    L"POS", L"Style", L"TEXTMODE", L"x", L""};

const wchar_t* const kValues[] = {
    L"", L"0", L"1", L"-1", L"2", L"255", L"256", L"-255", L"0x7fffffff", L"-2147483648", L"2147483647",
    L"2147483648", L"99999999999999999999999", L"1e308", L"-1e308", L"nan", L"inf", L"0x", L"-", L"+", L"yes",
    L"%s%s%n%d%x", L"@", L"@-1,@-1", L"0,0,-0,-0", L"|0,|0,|-0,|-0", L"%100,%100,%-100,%-100",
    L"%1e30,%-1e30,@1e30,@1e30", L"[0,]0,{0,}0", L"]0,[0,}0,{0", L"[-5,[-5,@-5,@-5",
    L"-2147483647,-2147483647,2147483647,2147483647", L"1,2,3", L",,,,", L"1,2,3,4,5,6", L"32767,32767",
    L"100000,100000", L"-100000,-100000", L"1,1", L"0,0", L"-1,-1", L"1,-1", L"5000,4000", L"#ff00ff",
    L"0xffffffff", L"0x00ffffff", L"rgba(1,2,3,4)", L"face:,size:-100000,weight:99999", L"size:2147483647",
    L"face:Arial,size:300,weight:1000,italic:1,underline:1,strike:1", L"hand", L"wait", L"arrow", L"no such",
    L"btn_ok", L"btn_ok:1", L"main", L"wnd_game_title", L"nosuch:btn_ok", L":", L"::", L"layout:fz_self",
    L"\\n\\n\\n\\n", L"a\\nb\\nc", L"&<>\"'", L"\x6E38\x620F\x542F\x52A8", L"\x05D0\x05D1\x0627",
    L"\xD800", L"\xDC00x", L"\x0001\x0002\x001F", L"\t\r\n", L"0x10000", L"0x18000", L"0xC000", L"0x4C025",
    L"0x1C025", L"0x44000", L"-3", L"0x400", L"0x80", L"0x10", L"left", L"center", L"right", L"bottom",
    L"middle", L"ctrl+alt+shift+f4", L"f100", L"PNG:main", L"layout:dui_popup"};

// Layout items that "sub" may name.
std::vector<std::pair<std::wstring, std::wstring>> IncludeItems()
{
    std::vector<std::pair<std::wstring, std::wstring>> items;
    items.push_back({L"fz_self", L"<sub><window pos=\"0,0,10,10\"/><sub src=\"layout:fz_self\"/></sub>"});
    items.push_back({L"fz_a", L"<sub><button pos=\"[1,0,@5,@5\"/><sub src=\"fz_b\"/></sub>"});
    items.push_back({L"fz_b", L"<sub><window/><sub src=\"LAYOUT:FZ_A\"/><sub src=\"fz_b\"/></sub>"});
    // Each level includes the next twice: 2^16 elements without a bound.
    for (int i = 0; i < 16; ++i) {
        std::wstring next = L"fz_f" + std::to_wstring(i + 1);
        std::wstring body = L"<sub><button pos=\"[2,0,@8,@8\" text=\"f\"/>";
        if (i < 15)
            body += L"<sub src=\"layout:" + next + L"\"/><sub src=\"" + next + L"\"/>";
        items.push_back({L"fz_f" + std::to_wstring(i), body + L"</sub>"});
    }
    std::wstring wide = L"<sub>";
    for (int i = 0; i < 3000; ++i)
        wide += L"<window pos=\"[0,0,@1,@1\"/>";
    items.push_back({L"fz_wide", wide + L"</sub>"});
    std::wstring deep;
    for (int i = 0; i < 600; ++i)
        deep += L"<window pos=\"0,0,-0,-0\">";
    for (int i = 0; i < 600; ++i)
        deep += L"</window>";
    items.push_back({L"fz_deep", L"<sub>" + deep + L"</sub>"});
    items.push_back({L"fz_nosub", L"<dm><root><window/></root></dm>"});
    items.push_back({L"fz_junk", L"<<sub>>\x0001</sub"});
    items.push_back({L"fz_empty", L""});
    return items;
}

const wchar_t* const kSubSources[] = {
    L"layout:fz_self", L"fz_a", L"fz_f0", L"layout:fz_f0", L"fz_f8", L"fz_wide", L"fz_deep", L"fz_nosub",
    L"fz_junk", L"fz_empty", L"layout:fz_missing", L"", L":", L"::", L"layout:", L":fz_self", L"a:b:fz_self",
    L"LAYOUT:FZ_SELF", L"layout:fz_self:", L"..\\..\\fz_self", L"png:main", L"layout:dui_popup"};

// ---- the mutator --------------------------------------------------------------------------

class Mutator
{
public:
    explicit Mutator(uint32_t seed) : m_rng(seed) {}

    int Below(int n) { return n <= 1 ? 0 : (int)(m_rng() % (uint32_t)n); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T, size_t N>
    T Pick(T const (&table)[N])
    {
        return table[Below((int)N)];
    }

    std::wstring Value()
    {
        switch (Below(8)) {
        case 0:
            return std::wstring(200 + Below(3000), L"WM_i"[Below(4)]);
        case 1: {
            std::wstring s;
            for (int i = Below(40); i > 0; --i)
                s += (wchar_t)(1 + Below(0xFFFD));
            return s;
        }
        case 2:
            return std::to_wstring((int)m_rng()) + L"," + std::to_wstring((int)m_rng());
        default:
            return Pick(kValues);
        }
    }

    // The mutated layout text and what was done to it.
    std::string Mutate(const std::string& base, std::string& what)
    {
        pugi::xml_document doc;
        doc.load_buffer(base.data(), base.size(), pugi::parse_default, pugi::encoding_utf8);
        for (int n = 1 + Below(4); n > 0; --n)
            MutateTree(doc, what);
        Utf8Writer out;
        doc.save(out, L"", pugi::format_raw, pugi::encoding_utf8);
        std::string text = out.text;
        if (Chance(30))
            MutateText(text, what);
        return text;
    }

private:
    static std::vector<pugi::xml_node> Elements(pugi::xml_node top)
    {
        std::vector<pugi::xml_node> all;
        std::vector<pugi::xml_node> stack = {top};
        while (!stack.empty() && all.size() < 20000) {
            pugi::xml_node n = stack.back();
            stack.pop_back();
            if (n.type() == pugi::node_element)
                all.push_back(n);
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
                stack.push_back(c);
        }
        return all;
    }

    void Note(std::string& what, const std::string& s) { what += (what.empty() ? "" : "; ") + s; }

    void MutateTree(pugi::xml_document& doc, std::string& what)
    {
        std::vector<pugi::xml_node> elements = Elements(doc);
        if (elements.empty()) {
            doc.append_child(L"dm").append_child(L"root");
            Note(what, "fresh dm");
            return;
        }
        pugi::xml_node e = elements[Below((int)elements.size())];
        std::string at = Utf8(e.name());
        switch (Below(10)) {
        case 0:
        case 1: {
            const wchar_t* name = Pick(kAttrs);
            std::wstring value = Value();
            pugi::xml_attribute a = e.attribute(name);
            if (!a)
                a = e.append_attribute(name);
            a.set_value(value.c_str());
            Note(what, "attr " + at + "." + Utf8(name) + "=" + Utf8(value.substr(0, 40)));
            break;
        }
        case 2: {
            int n = 50 + Below(400);
            for (int i = 0; i < n; ++i)
                e.append_attribute(Pick(kAttrs)).set_value(Value().c_str());
            Note(what, std::to_string(n) + " attrs on " + at);
            break;
        }
        case 3: {
            if (!e.parent() || e.parent().type() == pugi::node_document)
                break;
            // Bounded by the size of what is copied, and to a few copies of a browser element:
            // each is a WebBrowser control of the system's, about 0.1 s apiece to make here.
            std::vector<pugi::xml_node> copied = Elements(e);
            bool browser = std::any_of(copied.begin(), copied.end(),
                                       [](pugi::xml_node n) { return 0 == _wcsicmp(n.name(), L"ie"); });
            int n = std::min(1 + Below(Chance(20) ? 300 : 8), std::max(1, 20000 / (int)copied.size()));
            if (browser)
                n = std::min(n, 4);
            for (int i = 0; i < n; ++i)
                e.parent().insert_copy_after(e, e);
            Note(what, "duplicate " + at + " x" + std::to_string(n));
            break;
        }
        case 4: {
            const int depths[] = {30, 255, 256, 257, 400, 3000, 30000};
            int depth = Pick(depths);
            pugi::xml_node n = e;
            for (int i = 0; i < depth; ++i) {
                n = n.append_child(Chance(90) ? L"window" : Pick(kTags));
                n.append_attribute(L"pos").set_value(Chance(50) ? L"0,0,-0,-0" : L"1,1,-1,-1");
                if (Chance(5))
                    n.append_attribute(L"text").set_value(L"deep");
            }
            Note(what, "nest " + std::to_string(depth) + " under " + at);
            break;
        }
        case 5: {
            const wchar_t* src = Pick(kSubSources);
            int n = 1 + Below(3);
            for (int i = 0; i < n; ++i)
                e.append_child(L"sub").append_attribute(L"src").set_value(src);
            Note(what, "sub " + Utf8(src) + " x" + std::to_string(n) + " in " + at);
            break;
        }
        case 6: {
            // Styles that each name the next one several times over.
            pugi::xml_node dm = doc.document_element();
            pugi::xml_node style = dm.append_child(L"style");
            int levels = 4 + Below(14), fan = 2 + Below(3);
            for (int i = 0; i < levels; ++i) {
                pugi::xml_node s = style.append_child(L"style");
                s.append_attribute(L"id").set_value((L"fzs" + std::to_wstring(i)).c_str());
                s.append_attribute(L"clrtext").set_value(L"#ff0000");
                for (int k = 0; k < fan && i + 1 < levels; ++k)
                    s.append_attribute(k % 2 ? L"Style" : L"style").set_value((L"fzs" + std::to_wstring(i + 1)).c_str());
            }
            e.append_attribute(L"style").set_value(L"fzs0");
            Note(what, "style chain " + std::to_string(levels) + "x" + std::to_string(fan) + " on " + at);
            break;
        }
        case 7: {
            pugi::xml_node c = e.append_child(Pick(kTags));
            for (int i = Below(6); i > 0; --i)
                c.append_attribute(Pick(kAttrs)).set_value(Value().c_str());
            if (Chance(30))
                c.append_child(pugi::node_pcdata).set_value(L"text & more");
            Note(what, "child " + Utf8(c.name()) + " in " + at);
            break;
        }
        case 8: {
            if (e.parent() && Chance(50)) {
                e.parent().remove_child(e);
                Note(what, "remove " + at);
            } else if (e.first_attribute()) {
                e.remove_attribute(e.first_attribute());
                Note(what, "drop first attr of " + at);
            }
            break;
        }
        default: {
            // Skins of the layout's own, some redefining the global ids with odd states.
            pugi::xml_node dm = doc.document_element();
            pugi::xml_node skin = dm.append_child(L"skin");
            for (int i = 1 + Below(4); i > 0; --i) {
                pugi::xml_node s = skin.append_child(Chance(50) ? L"imglist" : L"img9");
                s.append_attribute(L"id").set_value(Chance(50) ? L"btn_ok" : L"fz_skin");
                s.append_attribute(L"src").set_value(Chance(50) ? L"PNG:main" : Value().c_str());
                s.append_attribute(L"states").set_value(Value().c_str());
                s.append_attribute(L"margin").set_value(Value().c_str());
            }
            e.append_attribute(L"skin").set_value(L"fz_skin");
            Note(what, "skins for " + at);
            break;
        }
        }
    }

    void MutateText(std::string& text, std::string& what)
    {
        switch (Below(3)) {
        case 0: {
            size_t keep = text.empty() ? 0 : (size_t)Below((int)text.size());
            if (Chance(5))
                keep = 0;
            text.resize(keep);
            Note(what, "truncate to " + std::to_string(keep));
            break;
        }
        case 1: {
            const char bytes[] = "<>/=\"'&;# \0\xff\xfe\xc3\x80\x01-[]%@";
            int n = 1 + Below(20);
            for (int i = 0; i < n && !text.empty(); ++i)
                text[(size_t)Below((int)text.size())] = bytes[Below((int)sizeof(bytes) - 1)];
            Note(what, std::to_string(n) + " byte edits");
            break;
        }
        default: {
            if (text.empty())
                break;
            size_t from = (size_t)Below((int)text.size());
            size_t len = std::min(text.size() - from, (size_t)Below(400));
            size_t to = (size_t)Below((int)text.size());
            text.insert(to, text.substr(from, len));
            Note(what, "splice " + std::to_string(len) + " bytes");
            break;
        }
        }
    }

    std::mt19937 m_rng;
};

// ---- driving a host -----------------------------------------------------------------------

// Dispatches what is queued, through the thread loop's filters as the message loop does.
void Pump(DMMsgLoop* loop, DWORD maxMs = 300)
{
    DWORD start = ::GetTickCount();
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT && !(loop && loop->PreTranslateMessage(&msg))) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (::GetTickCount() - start > maxMs)
            break;
    }
}

// Up to max controls of the tree, breadth first.
std::vector<DUIWindow*> Controls(DUIWindow* root, size_t max)
{
    std::vector<DUIWindow*> all = {root};
    for (size_t i = 0; i < all.size() && all.size() < max; ++i) {
        for (DUIWindow* c = all[i]->GetWindow(GDW_FIRSTCHILD); c && all.size() < max; c = c->GetWindow(GDW_NEXTSIBLING))
            all.push_back(c);
    }
    return all;
}

bool IsMainWindow(DUIWND h)
{
    return WindowApp::s_pool->GetMainWindows().Find(h) >= 0;
}

class HostFuzz : public PackApp
{
protected:
    void SetUp() override
    {
        PackApp::SetUp();
        if (HasFatalFailure())
            return;
        // The global skins are decoded by now; includes come from memory.
        ASSERT_EQ(DM_ECODE_OK, app->SetDefaultClass(L"MemRes", REGTYPE_RES));
        for (const auto& item : IncludeItems())
            MemRes::Put(L"layout", item.first, item.second);
        bases = ReadBases(g_layoutDir);
        for (const Base& b : bases)
            MemRes::Items()[L"layout:" + Widen(b.name.substr(0, b.name.size() - 4))] = b.xml;
    }

    DMMsgLoop* ThreadLoop()
    {
        DMMsgLoopTool* tool = DMAppData::getSingletonPtr()->GetMsgLoopTool();
        return tool ? tool->FindThreadLoop(::GetCurrentThreadId()) : nullptr;
    }

    // One whole host life; answers the case's result code.
    int RunCase(const std::string& xml, Mutator& m)
    {
        DMSmartPtrT<DMHWnd> host(new DMHWnd);
        DUIWND hRoot = host->GetDUIWnd();
        int cx = m.Chance(50) ? 0 : 1 + m.Below(1500), cy = m.Chance(50) ? 0 : 1 + m.Below(1000);
        HWND h = host->CreateFromBuffer(xml.data(), xml.size(), L"fuzz", WS_POPUP | WS_CLIPCHILDREN, 0,
                                        m.Below(400), m.Below(300), cx, cy, nullptr, nullptr, m.Chance(20));
        if (!h) {
            EXPECT_FALSE(IsMainWindow(hRoot)) << g_what;
            return kCaseNoWindow;
        }
        DMMsgLoop* loop = ThreadLoop();
        ::ShowWindow(h, SW_SHOWNOACTIVATE);
        Pump(loop);
        ::UpdateWindow(h);

        const SIZE sizes[] = {{1, 1}, {0, 0}, {37, 23}, {254, 108}, {1024, 768}, {1600, 1000}};
        for (int i = 0; i < 3; ++i) {
            SIZE sz = m.Chance(70) ? sizes[m.Below(6)] : SIZE{m.Below(1700), m.Below(1100)};
            ::SetWindowPos(h, nullptr, 0, 0, sz.cx, sz.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            Pump(loop);
            ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        if (m.Chance(20)) {
            ::ShowWindow(h, SW_MINIMIZE);
            ::ShowWindow(h, SW_SHOWNOACTIVATE);
            Pump(loop);
        }

        // Clicks on controls, and at random points. Each click is queued whole before any of
        // it is dispatched, so the move loop that a "bdrag" control starts on the button-down
        // finds the button-up waiting and ends at once.
        std::vector<DUIWindow*> controls = Controls(host, 2000);
        for (int i = 0; i < 5; ++i) {
            POINT pt = {m.Below(1700) - 50, m.Below(1100) - 50};
            if (i < 4 && controls.size() > 1) {
                const RECT& rc = controls[(size_t)m.Below((int)controls.size())]->GetWindowRectRef();
                pt = {rc.left / 2 + rc.right / 2, rc.top / 2 + rc.bottom / 2};
            }
            PostClickAt(h, pt);
            if (m.Chance(30))
                ::PostMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
            Pump(loop);
        }
        for (int i = 0; i < 3; ++i) {
            ::PostMessageW(h, WM_KEYDOWN, VK_TAB, 1);
            ::PostMessageW(h, WM_KEYUP, VK_TAB, 0xC0000001);
        }
        ::PostMessageW(h, WM_MOUSELEAVE, 0, 0);
        Pump(loop);
        ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

        host->DestroyWindow();
        Pump(loop);
        EXPECT_FALSE(IsMainWindow(hRoot)) << g_what;
        return kCaseBuilt;
    }

    std::vector<Base> bases;
};

} // namespace

TEST_F(HostFuzz, MutatedLauncherLayoutsNeverTakeTheProcessDown)
{
    ASSERT_FALSE(bases.empty()) << "no host layout under " << Utf8(g_layoutDir);
    bool popup = false;
    for (const Base& b : bases)
        popup = popup || b.name == "dui_popup.xml";
    EXPECT_TRUE(popup);

    PVOID handler = ::AddVectoredExceptionHandler(1, CountFault);
    HANDLE dog = ::CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    ASSERT_TRUE(dog);
    ASSERT_TRUE(wintool::AllHeapsValid());

    int codes[2] = {0, 0};
    int controlsBefore = s_pool->GetCount();
    for (int i = g_first; i < g_first + g_cases; ++i) {
        Mutator m(g_seed * 2654435761u + (uint32_t)i);
        const Base& base = bases[(size_t)m.Below((int)bases.size())];
        std::string what;
        std::string xml = g_xmlFile.empty() ? m.Mutate(base.xml, what) : wintool::ReadFileBytes(g_xmlFile);
        if (!g_xmlFile.empty())
            what = Utf8(g_xmlFile);
        snprintf(g_what, sizeof(g_what), "seed %u case %d (%s): %s", g_seed, i, base.name.c_str(), what.c_str());
        if (g_verbose) {
            fprintf(stderr, "%s\n", g_what);
            fflush(stderr);
        }
        if (const char* dump = getenv("DM_FUZZ_DUMP")) {
            if (FILE* f = fopen(dump, "wb")) {
                fwrite(xml.data(), 1, xml.size(), f);
                fclose(f);
            }
        }
        LONG faults = g_faults;
        g_caseFaults = faults;
        g_caseStart = ::GetTickCount();
        g_caseIndex = i;

        int code = RunCase(xml, m);

        g_caseIndex = -1;
        if (g_verbose) {
            fprintf(stderr, "  %lu ms\n", ::GetTickCount() - g_caseStart);
            fflush(stderr);
        }
        ASSERT_TRUE(code == kCaseBuilt || code == kCaseNoWindow) << g_what;
        ++codes[code];
        ASSERT_EQ(faults, g_faults) << g_what;
        ASSERT_TRUE(wintool::AllHeapsValid()) << g_what;
        ASSERT_EQ(controlsBefore, s_pool->GetCount()) << "controls left over after " << g_what;
        if (HasFailure())
            break;
    }
    ::RemoveVectoredExceptionHandler(handler);
    printf("seed %u: %d cases built, %d without a window\n", g_seed, codes[kCaseBuilt], codes[kCaseNoWindow]);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (const char* s = getenv("DM_FUZZ_SEED"))
        g_seed = (uint32_t)strtoul(s, nullptr, 0);
    if (const char* s = getenv("DM_FUZZ_CASES"))
        g_cases = atoi(s);
    g_verbose = getenv("DM_FUZZ_VERBOSE") != nullptr;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.compare(0, 7, "--seed=") == 0)
            g_seed = (uint32_t)strtoul(a.c_str() + 7, nullptr, 0);
        else if (a.compare(0, 8, "--cases=") == 0)
            g_cases = atoi(a.c_str() + 8);
        else if (a.compare(0, 8, "--first=") == 0)
            g_first = atoi(a.c_str() + 8);
        else if (a.compare(0, 6, "--xml=") == 0)
            g_xmlFile = wintool::WindowsPath(Widen(a.substr(6)));
        else
            paths.push_back(a);
    }
    if (paths.size() != 2) {
        fprintf(stderr, "usage: %s SKIN.zip LAYOUT_DIR [--seed=N] [--cases=N] [--first=K] [--xml=FILE]\n", argv[0]);
        return 2;
    }
    PackApp::s_pack = wintool::WindowsPath(Widen(paths[0]));
    g_layoutDir = wintool::WindowsPath(Widen(paths[1]));
    return RUN_ALL_TESTS();
}
