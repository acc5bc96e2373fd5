// Real host windows on the display, built from the launcher's skin pack: what the screen shows
// of an opaque host (the pack's game window) is what its canvas holds; a translucent host's
// back buffer holds its premultiplied layout and its layered update succeeds.
//
//   window_hwnd_screenshot_test SKIN.zip
#include "DMDrawImpl.h"
#include "DMHWnd.h"
#include "DMImg9SkinImpl.h"
#include "DMImgListSkinImpl.h"
#include "DMResZipImpl.h"
#include "ScreenCapture.h"
#include "TestMain.h"
#include "WindowTestApp.h"
#include "WinTool.h"

#include <algorithm>
#include <stdio.h>
#include <string.h>

using namespace wintest;

namespace {

const int kGameWidth = 1440, kGameHeight = 900;   // the game layout's initial size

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

class HostScreenshot : public PackApp
{
protected:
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
        return Shown(host->CreateFromBuffer(utf8.data(), utf8.size(), L"shot", WS_POPUP | WS_CLIPCHILDREN, 0, x, y,
                                            0, 0, nullptr, nullptr),
                     x, y);
    }
    // A layout of the pack.
    HWND ShowLayout(const wchar_t* name, int x, int y)
    {
        host = new DMHWnd;
        return Shown(host->CreateEx(name, L"shot", WS_POPUP | WS_CLIPCHILDREN, 0, x, y, 0, 0, nullptr, nullptr), x, y);
    }
    HWND Shown(HWND h, int x, int y)
    {
        if (!h)
            return h;
        ShowRendered(host, x, y);
        // Once more for the X server.
        ::Sleep(100);
        PumpMessages();
        return h;
    }

    DMSmartPtrT<DMHWnd> host;
};

} // namespace

TEST_F(HostScreenshot, OpaqueHostShowsWhatItsCanvasHolds)
{
    // Without the browser's class its place stays empty, drawn by the host like the rest.
    app->UnRegister(L"ie", REGTYPE_WINDOW);
    HWND h = ShowLayout(L"dui_gamewnd", 40, 30);
    ASSERT_TRUE(h);
    ASSERT_EQ(nullptr, ::GetWindow(h, GW_CHILD));
    ASSERT_TRUE(host->FindChildByName(L"btn_close"));
    RECT rc;
    ::GetWindowRect(h, &rc);
    ASSERT_EQ(kGameWidth, rc.right - rc.left);
    ASSERT_EQ(kGameHeight, rc.bottom - rc.top);
    ASSERT_FALSE(host->GetDraw()->IsPending());
    IDMCanvas* canvas = host->GetCachedCanvas();
    ASSERT_TRUE(canvas);

    // The skins made it into the canvas: the title bar is not one flat colour.
    Capture fromWindow;
    {
        HDC dc = ::GetDC(h);
        fromWindow = Grab(dc, 0, 0, kGameWidth, kGameHeight);
        ::ReleaseDC(h, dc);
    }
    ASSERT_EQ(kGameWidth, fromWindow.width);
    std::string first;
    EXPECT_EQ(0, ColourMismatches(fromWindow, canvas, &first)) << "window DC, first: " << first;
    EXPECT_GT(DistinctColours(fromWindow), 50) << "the skins' images are missing";

    // The screen at the window's place, as another program would read it.
    Capture fromScreen;
    {
        HDC dc = ::GetDC(nullptr);
        fromScreen = Grab(dc, rc.left, rc.top, kGameWidth, kGameHeight);
        ::ReleaseDC(nullptr, dc);
    }
    ASSERT_EQ(kGameWidth, fromScreen.width);
    EXPECT_EQ(0, ColourMismatches(fromScreen, canvas, &first)) << "screen DC, first: " << first;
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
    EXPECT_EQ(DM_ECODE_OK, host->UpdateLayered(canvas, 255, nullptr));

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
    return RunWithPathArg(argc, argv, PackApp::s_pack, "SKIN.zip");
}
