// Host windows presenting their paint engine's canvas: an opaque host blits the rendered tree
// into the DC it is given, a translucent one pushes it as a layered image, and a colour
// adjustment is applied to a copy while the paint canvas stays as rendered.
#include <algorithm>

#include "DMDrawImpl.h"
#include "DMHWnd.h"
#include "ScreenCapture.h"
#include "WindowTestApp.h"

using namespace wintest;

namespace {

DWORD PixelOf(IDMCanvas* canvas, int x, int y)
{
    SIZE sz = {0, 0};
    canvas->GetSize(&sz);
    DWORD* bits = (DWORD*)canvas->GetPixelBits();
    return bits ? bits[y * sz.cx + x] : 0xDEADBEEF;
}

class HostPaint : public WindowApp
{
protected:
    void SetUp() override
    {
        WindowApp::SetUp();
        DMRegHelperT<DMDrawImpl> draw;
        app->Register(draw, true);
        app->SetDefaultClass(L"DMDrawImpl", REGTYPE_DRAW);
        MemRes::Put(L"layout", L"opaque",
                    L"<dm><root clrbg=\"#0000ffff\"><window name=\"red\" pos=\"10,10,@20,@20\" clrbg=\"#ff0000ff\"/>"
                    L"</root></dm>");
        MemRes::Put(L"layout", L"translucent",
                    L"<dm btranslucent=\"1\"><root clrbg=\"#00ff0080\"/></dm>");
    }
    void TearDown() override
    {
        if (host && host->IsWindow())
            host->DestroyWindow();
        host.Release();
        WindowApp::TearDown();
    }
    DMSmartPtrT<DMHWnd> host;
};

} // namespace

TEST_F(HostPaint, OpaqueHostBlitsTheRenderedTree)
{
    host = new DMHWnd;
    HWND h = host->Create(L"opaque", 0, 0, 60, 50);
    ASSERT_TRUE(h);
    ASSERT_TRUE(host->GetDraw());
    EXPECT_TRUE(host->GetDraw()->IsPending());
    EXPECT_FALSE(host->IsCanvasCurrent());   // sized, not rendered yet

    DibDC out(60, 50);
    ::SendMessageW(h, WM_PRINT, (WPARAM)out.dc, 0);
    EXPECT_FALSE(host->GetDraw()->IsPending());
    EXPECT_TRUE(host->IsCanvasCurrent());
    DMSmartPtrT<IDMCanvas> paint;
    ASSERT_EQ(DM_ECODE_OK, host->GetDraw()->GetCanvas(&paint));
    EXPECT_EQ((IDMCanvas*)paint, host->GetCachedCanvas());   // no adjustment: the paint canvas itself
    EXPECT_EQ(PixelOf(paint, 15, 15), out.At(15, 15));
    EXPECT_EQ(0xFFFF0000u, out.At(15, 15));   // the red child over the blue root
    EXPECT_EQ(0xFF0000FFu, out.At(45, 40));
    EXPECT_EQ(PixelOf(paint, 45, 40), out.At(45, 40));

    // A resize marks the canvas stale until the next render.
    ::SetWindowPos(h, nullptr, 0, 0, 80, 70, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(host->IsCanvasCurrent());
    SIZE sz = {0, 0};
    DMSmartPtrT<IDMCanvas> resized;
    host->GetDraw()->GetCanvas(&resized);
    resized->GetSize(&sz);
    EXPECT_EQ(80, sz.cx);
    EXPECT_EQ(70, sz.cy);
}

TEST_F(HostPaint, ColourAdjustmentGoesToACopy)
{
    host = new DMHWnd;
    HWND h = host->Create(L"opaque", 0, 0, 60, 50);
    ASSERT_TRUE(h);
    host->SetAttribute(L"l", L"0", false);
    DibDC out(60, 50);
    ::SendMessageW(h, WM_PRINT, (WPARAM)out.dc, 0);
    DMSmartPtrT<IDMCanvas> paint;
    ASSERT_EQ(DM_ECODE_OK, host->GetDraw()->GetCanvas(&paint));
    ASSERT_TRUE(host->GetCachedCanvas());
    EXPECT_NE((IDMCanvas*)paint, host->GetCachedCanvas());
    EXPECT_EQ(0xFFFF0000u, PixelOf(paint, 15, 15));   // rendered as the layout says
    EXPECT_EQ(PixelOf(host->GetCachedCanvas(), 15, 15), out.At(15, 15));
    EXPECT_NE(0xFFFF0000u, out.At(15, 15));

    // Back to neutral: the paint canvas is shown directly again.
    host->SetAttribute(L"l", L"100", false);
    ::SendMessageW(h, WM_PRINT, (WPARAM)out.dc, 0);
    EXPECT_EQ((IDMCanvas*)paint, host->GetCachedCanvas());
    EXPECT_EQ(0xFFFF0000u, out.At(15, 15));
}

TEST_F(HostPaint, TranslucentHostPushesALayeredImage)
{
    host = new DMHWnd;
    HWND h = host->Create(L"translucent", 0, 0, 40, 30);
    ASSERT_TRUE(h);
    // The auxiliary window takes the paint requests; its paint presents the host.
    ::UpdateWindow(host->GetDummyWnd());
    EXPECT_FALSE(host->GetDraw()->IsPending());
    ASSERT_TRUE(host->GetCachedCanvas());
    EXPECT_EQ(0x80008000u, PixelOf(host->GetCachedCanvas(), 20, 15));   // premultiplied
    EXPECT_EQ(DM_ECODE_OK, host->UpdateLayered(host->GetCachedCanvas(), 255, nullptr));
}

// WM_PRINT hands the caller the whole client area as the host shows it, every time: also the
// second one, when nothing is pending any more, and from a translucent host, whose own image
// goes to the layered window.
TEST_F(HostPaint, EveryPrintGetsTheWholeClientArea)
{
    const int kWidth = 60, kHeight = 50;
    const DWORD kUntouched = 0x11111111;   // no layout's colour
    for (const wchar_t* layout : {L"opaque", L"translucent"}) {
        SCOPED_TRACE(Utf8(layout));
        host = new DMHWnd;
        HWND h = host->Create(layout, 0, 0, kWidth, kHeight);
        ASSERT_TRUE(h);
        for (int print = 1; print <= 2; ++print) {
            DibDC out(kWidth, kHeight);
            ASSERT_TRUE(out.bits);
            std::fill(out.bits, out.bits + kWidth * kHeight, kUntouched);
            ::SendMessageW(h, WM_PRINT, (WPARAM)out.dc, PRF_CLIENT);
            ::GdiFlush();
            EXPECT_FALSE(host->GetDraw()->IsPending());
            IDMCanvas* shown = host->GetCachedCanvas();
            ASSERT_TRUE(shown);
            int differ = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    differ += out.At(x, y) != PixelOf(shown, x, y);
            EXPECT_EQ(0, differ) << "print " << print;
        }
        host->DestroyWindow();
    }
}
