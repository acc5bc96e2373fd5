// Real host windows on the display, built from the launcher's skin pack: what the screen shows
// of an opaque host is what its canvas holds; a translucent host's back buffer holds its
// premultiplied layout and its layered update succeeds.
//
//   window_hwnd_screenshot_test SKIN.zip [--shot FILE.bmp]
//
// --shot writes the captured game-window layout as a 24-bit BMP (scripts/make-docs-screenshot.sh).
#include "DMDrawImpl.h"
#include "DMHWnd.h"
#include "DMImg9SkinImpl.h"
#include "DMImgListSkinImpl.h"
#include "DMResZipImpl.h"
#include "ScreenCapture.h"
#include "WinTool.h"
#include "WindowTestApp.h"

#include <algorithm>
#include <stdio.h>
#include <string.h>

using namespace wintest;

namespace {

std::wstring g_pack;
std::wstring g_shot;

// The game window's layout without its browser, whose place stays empty (the root's colour).
const wchar_t kGameLayout[] =
    L"<dm initsize=\"1200,240\" minsize=\"1024,200\" maxsize=\"-1,-1\" bresize=\"1\" btranslucent=\"0\""
    L" alpha=\"0xff\" title=\"Qorvane\">"
    L"<root clrbg=\"#20262eff\"><window pos=\"1,0,-1,-1\" bfocusable=\"1\">"
    L"<window pos=\"0,0,-0,@30\" bdrag=\"1\" skin=\"wnd_game_title\">"
    L"<window name=\"btn_refresh\" pos=\"-372,4,@80,@21\" skin=\"btn_refresh\"/>"
    L"<window name=\"btn_clear_cache\" pos=\"-282,4,@72,@21\" skin=\"btn_clear_cache\"/>"
    L"<window name=\"btn_bosskey\" pos=\"-200,4,@94,@21\" skin=\"btn_bosskey\"/>"
    L"<window name=\"btn_min\" pos=\"-72,13,@17,@4\" skin=\"btn_min\"/>"
    L"<window name=\"btn_restore\" pos=\"-49,6,@21,@18\" bvisible=\"0\" skin=\"btn_restore\"/>"
    L"<window name=\"btn_max\" pos=\"-49,7,@21,@16\" skin=\"btn_max\"/>"
    L"<window name=\"btn_close\" pos=\"-22,7,@16,@16\" skin=\"btn_close\"/>"
    L"</window></window></root></dm>";

// A translucent popup: the pack's popup background over a half-transparent green.
const wchar_t kTranslucentLayout[] =
    L"<dm initsize=\"300,140\" btranslucent=\"1\" alpha=\"0xff\">"
    L"<root clrbg=\"#00ff0080\">"
    L"<window pos=\"20,16,@254,@108\" skin=\"wnd_popup_background\"/>"
    L"</root></dm>";

// Pixels that differ in colour (alpha ignored), and the first of them.
int ColourMismatches(const Capture& shot, IDMCanvas* canvas, std::string* first)
{
    SIZE sz = {0, 0};
    canvas->GetSize(&sz);
    const DWORD* bits = (const DWORD*)canvas->GetPixelBits();
    if (!bits || sz.cx != shot.width || sz.cy != shot.height)
        return -1;
    int n = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            DWORD want = bits[(size_t)y * sz.cx + x] & 0xFFFFFF, got = shot.At(x, y) & 0xFFFFFF;
            if (want != got && n++ == 0) {
                char buf[96];
                snprintf(buf, sizeof(buf), "(%d,%d) canvas %06lx screen %06lx", x, y, want, got);
                *first = buf;
            }
        }
    }
    return n;
}

int DistinctColours(const Capture& shot)
{
    std::vector<DWORD> v;
    for (DWORD p : shot.pixels)
        v.push_back(p & 0xFFFFFF);
    std::sort(v.begin(), v.end());
    return (int)(std::unique(v.begin(), v.end()) - v.begin());
}

bool SaveBmp(const Capture& c, const std::wstring& file)
{
    FILE* f = _wfopen(file.c_str(), L"wb");
    if (!f)
        return false;
    int stride = (c.width * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + (DWORD)stride * c.height;
    ih.biSize = sizeof(ih);
    ih.biWidth = c.width;
    ih.biHeight = c.height;   // bottom-up
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    bool ok = fwrite(&fh, sizeof(fh), 1, f) == 1 && fwrite(&ih, sizeof(ih), 1, f) == 1;
    std::vector<BYTE> row(stride, 0);
    for (int y = c.height - 1; ok && y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) {
            DWORD p = c.At(x, y);
            row[x * 3] = (BYTE)p;
            row[x * 3 + 1] = (BYTE)(p >> 8);
            row[x * 3 + 2] = (BYTE)(p >> 16);
        }
        ok = fwrite(row.data(), row.size(), 1, f) == 1;
    }
    return fclose(f) == 0 && ok;
}

class HostScreenshot : public WindowApp
{
protected:
    void SetUp() override
    {
        WindowApp::SetUp();
        LoadPackAndGlobals(g_pack);
        if (HasFatalFailure())
            return;
    }
    void TearDown() override
    {
        if (host && host->IsWindow())
            host->DestroyWindow();
        host.Release();
        WindowApp::TearDown();
    }

    HWND Show(const wchar_t* xml, int x, int y)
    {
        std::string utf8 = Utf8(xml);
        host = new DMHWnd;
        HWND h = host->CreateFromBuffer(utf8.data(), utf8.size(), L"shot", WS_POPUP | WS_CLIPCHILDREN, 0, x, y, 0,
                                        0, nullptr, nullptr);
        if (!h)
            return h;
        ::SetWindowPos(h, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Until the engine has nothing left to render, then once more for the X server.
        for (int i = 0; i < 200 && (host->GetDraw()->IsPending() || !host->GetCachedCanvas()); ++i) {
            Pump();
            ::Sleep(10);
        }
        ::Sleep(100);
        Pump();
        return h;
    }
    static void Pump()
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

    DMSmartPtrT<DMHWnd> host;
};

} // namespace

TEST_F(HostScreenshot, OpaqueHostShowsWhatItsCanvasHolds)
{
    HWND h = Show(kGameLayout, 40, 30);
    ASSERT_TRUE(h);
    RECT rc;
    ::GetWindowRect(h, &rc);
    ASSERT_EQ(1200, rc.right - rc.left);
    ASSERT_EQ(240, rc.bottom - rc.top);
    ASSERT_FALSE(host->GetDraw()->IsPending());
    IDMCanvas* canvas = host->GetCachedCanvas();
    ASSERT_TRUE(canvas);

    // The skins made it into the canvas: the title bar is not the root's flat colour.
    Capture fromWindow;
    {
        HDC dc = ::GetDC(h);
        fromWindow = Grab(dc, 0, 0, 1200, 240);
        ::ReleaseDC(h, dc);
    }
    ASSERT_EQ(1200, fromWindow.width);
    std::string first;
    EXPECT_EQ(0, ColourMismatches(fromWindow, canvas, &first)) << "window DC, first: " << first;
    EXPECT_GT(DistinctColours(fromWindow), 50) << "the skins' images are missing";
    EXPECT_EQ(0x20262Eu, fromWindow.At(600, 200) & 0xFFFFFF);   // the empty browser area

    // The screen at the window's place, as another program would read it.
    Capture fromScreen;
    {
        HDC dc = ::GetDC(nullptr);
        fromScreen = Grab(dc, rc.left, rc.top, 1200, 240);
        ::ReleaseDC(nullptr, dc);
    }
    ASSERT_EQ(1200, fromScreen.width);
    EXPECT_EQ(0, ColourMismatches(fromScreen, canvas, &first)) << "screen DC, first: " << first;

    if (!g_shot.empty()) {
        EXPECT_TRUE(SaveBmp(fromWindow, g_shot));
    }
}

TEST_F(HostScreenshot, TranslucentHostBackBufferAndLayeredUpdate)
{
    HWND h = Show(kTranslucentLayout, 60, 320);
    ASSERT_TRUE(h);
    EXPECT_TRUE(::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_LAYERED);
    ASSERT_FALSE(host->GetDraw()->IsPending());
    IDMCanvas* canvas = host->GetCachedCanvas();
    ASSERT_TRUE(canvas);
    SIZE sz = {0, 0};
    canvas->GetSize(&sz);
    ASSERT_EQ(300, sz.cx);
    ASSERT_EQ(140, sz.cy);
    const DWORD* bits = (const DWORD*)canvas->GetPixelBits();
    ASSERT_TRUE(bits);
    EXPECT_EQ(0x80008000u, bits[5 * 300 + 5]);   // the root's green, premultiplied
    // The popup background: drawn, and somewhere more opaque than the root.
    int opaque = 0;
    for (int y = 16; y < 124; ++y)
        for (int x = 20; x < 274; ++x)
            opaque += (bits[y * 300 + x] >> 24) > 0x80;
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(0, host->UpdateLayered(canvas, 255, nullptr));

    // Without a compositor the blend is not on screen; the screen holds the layered image's
    // colours where it is opaque. Recorded, not asserted.
    HDC dc = ::GetDC(nullptr);
    RECT rc;
    ::GetWindowRect(h, &rc);
    Capture fromScreen = Grab(dc, rc.left, rc.top, 300, 140);
    ::ReleaseDC(nullptr, dc);
    if (fromScreen.width)
        RecordProperty("screen_at_root", (int)(fromScreen.At(5, 5) & 0xFFFFFF));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--shot") && i + 1 < argc)
            g_shot = wintool::WindowsPath(wintool::Widen(argv[++i]));
        else if (g_pack.empty())
            g_pack = wintool::WindowsPath(wintool::Widen(argv[i]));
    }
    if (g_pack.empty()) {
        fprintf(stderr, "usage: %s SKIN.zip [--shot FILE.bmp]\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
