// Partial repaints of the game window's layout ("dui_gamewnd" of the launcher's skin pack, its
// browser included) in a real opaque host: with the back buffer filled with garbage first, a
// repaint of some rectangles gives inside them exactly what a full repaint gives and leaves
// every other pixel alone; the window shows what a full repaint shows, because only what was
// repainted is copied to it; the same holds for the colour-adjusted copy of the back buffer.
//
//   window_hwnd_repaint_test SKIN.zip
#include "DMHWnd.h"
#include "ScreenCapture.h"
#include "TestMain.h"
#include "WindowTestApp.h"
#include "WinTool.h"

#include <string.h>

using namespace wintest;

namespace {

// Rectangles invalidated together, as controls ask for them.
struct Dirty
{
    const char* name;
    std::vector<RECT> rects;
};

DWORD Garbage(size_t i)
{
    DWORD v = (DWORD)(i * 2654435761u);
    return v ^ (v >> 15);
}

class HostRepaint : public PackApp
{
protected:
    void SetUp() override
    {
        PackApp::SetUp();
        if (HasFatalFailure())
            return;
        host = new DMHWnd;
        h = host->Create(L"dui_gamewnd");
        ASSERT_TRUE(h);
        ASSERT_TRUE(host->FindChildByName(L"wnd_browser"));
        ShowRendered(host, 30, 40);
        ::GetClientRect(h, &client);
        ASSERT_EQ(1440, client.right);
        ASSERT_EQ(DM_ECODE_OK, host->GetDraw()->GetCanvas(&paint));
    }
    void TearDown() override
    {
        paint.Release();
        if (host && host->IsWindow())
            host->DestroyWindow();
        host.Release();
        WindowApp::TearDown();
    }
    RECT Of(const wchar_t* name)
    {
        DUIWindow* w = host->FindChildByName(name);
        return w ? w->GetWindowRectRef() : RECT{0, 0, 0, 0};
    }
    std::vector<Dirty> Cases()
    {
        std::vector<Dirty> cases = {
            {"one button", {Of(L"btn_refresh")}},
            {"two buttons apart", {Of(L"btn_refresh"), Of(L"btn_close")}},
            {"neighbours", {Of(L"btn_clear_cache"), Of(L"btn_bosskey")}},
            {"over the top-left edge", {{-10, -10, 50, 40}}},
            {"one inside another", {{100, 0, 400, 100}, {150, 20, 200, 60}}},
            {"overlapping", {{100, 20, 300, 120}, {250, 60, 500, 200}}},
            {"opposite corners", {{0, 0, 40, 30}, {client.right - 50, client.bottom - 40, client.right, client.bottom}}},
            {"the title bar and the browser", {{200, 10, 600, 60}}},
            {"the whole window", {client}},
        };
        Dirty many = {"twelve across", {}};
        for (int i = 0; i < 12; ++i)
            many.rects.push_back({i * 120, i * 70, i * 120 + 30, i * 70 + 20});
        cases.push_back(many);
        return cases;
    }
    static bool Inside(const Dirty& d, int x, int y)
    {
        for (const RECT& r : d.rects)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return true;
        return false;
    }

    static std::vector<DWORD> Pixels(IDMCanvas* c)
    {
        ::GdiFlush();
        int bytes = 0;
        const DWORD* bits = (const DWORD*)c->GetPixelBits(&bytes);
        return std::vector<DWORD>(bits, bits + bytes / 4);
    }
    // Garbage into the back buffer, except inside spared.
    void Garble(const Dirty* spared = nullptr)
    {
        ::GdiFlush();
        int bytes = 0;
        DWORD* bits = (DWORD*)paint->GetPixelBits(&bytes);
        for (size_t i = 0; i < (size_t)bytes / 4; ++i) {
            if (!spared || !Inside(*spared, (int)(i % client.right), (int)(i / client.right)))
                bits[i] = Garbage(i);
        }
    }
    void Repaint(const std::vector<RECT>& rects)
    {
        for (const RECT& r : rects)
            host->InvalidateRect(&r, 0);
        ::UpdateWindow(h);
    }
    // The window shows the colours of pixels (its alpha aside), where the browser's own
    // window does not cover it.
    ::testing::AssertionResult Shows(const std::vector<DWORD>& pixels)
    {
        Dirty covered = {"children", {}};
        for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            RECT rc;
            ::GetWindowRect(c, &rc);
            ::MapWindowPoints(nullptr, h, (POINT*)&rc, 2);
            if (::IsWindowVisible(c))
                covered.rects.push_back(rc);
        }
        HDC dc = ::GetDC(h);
        Capture shot = Grab(dc, 0, 0, client.right, client.bottom);
        ::ReleaseDC(h, dc);
        if (shot.pixels.size() != pixels.size())
            return ::testing::AssertionFailure() << "the window cannot be read";
        return Matches(shot.pixels, client.right, [&](int x, int y, DWORD v) {
            return Inside(covered, x, y) || (v & 0xFFFFFF) == (pixels[(size_t)y * client.right + x] & 0xFFFFFF);
        });
    }

    // Pixels of got that break the expectation, the first few described.
    static ::testing::AssertionResult Matches(const std::vector<DWORD>& got, int width,
                                              const std::function<bool(int, int, DWORD)>& ok)
    {
        int bad = 0;
        ::testing::AssertionResult r = ::testing::AssertionFailure();
        for (size_t i = 0; i < got.size(); ++i) {
            int x = (int)(i % width), y = (int)(i / width);
            if (!ok(x, y, got[i]) && bad++ < 3)
                r << "(" << x << "," << y << ")=0x" << std::hex << got[i] << std::dec << " ";
        }
        if (!bad)
            return ::testing::AssertionSuccess();
        return r << "and " << bad << " pixel(s) in all";
    }

    DMSmartPtrT<DMHWnd> host;
    DMSmartPtrT<IDMCanvas> paint;
    HWND h = nullptr;
    RECT client = {0, 0, 0, 0};
};

} // namespace

TEST_F(HostRepaint, PartialRepaintEqualsTheFullOneInsideAndTouchesNothingOutside)
{
    Repaint({client});
    const std::vector<DWORD> full = Pixels(paint);
    ASSERT_EQ((size_t)client.right * client.bottom, full.size());
    const int width = client.right;

    for (const Dirty& d : Cases()) {
        Garble();
        Repaint(d.rects);
        EXPECT_FALSE(host->GetDraw()->IsPending()) << d.name;
        EXPECT_TRUE(Matches(Pixels(paint), width, [&](int x, int y, DWORD v) {
            return v == (Inside(d, x, y) ? full[(size_t)y * width + x] : Garbage((size_t)y * width + x));
        })) << "back buffer, " << d.name;
        // Only the repainted rectangles reached the window: it still shows the full repaint.
        EXPECT_TRUE(Shows(full)) << "window, " << d.name;
    }
}

TEST_F(HostRepaint, AControlInvalidatesItsRectangleNotTheWindow)
{
    Repaint({client});
    RECT button = Of(L"btn_refresh");
    host->InvalidateRect(&button, 0);
    RECT update = {0, 0, 0, 0};
    EXPECT_TRUE(::GetUpdateRect(h, &update, FALSE));
    EXPECT_EQ(Str(button), Str(update));
    ::UpdateWindow(h);
    EXPECT_FALSE(::GetUpdateRect(h, &update, FALSE));
    EXPECT_FALSE(host->GetDraw()->IsPending());
}

// With a colour adjustment the window shows an adjusted copy of the back buffer: the copy
// follows only the rectangles the engine renders, so garbage left elsewhere in the back
// buffer never reaches it.
TEST_F(HostRepaint, AdjustedCopyFollowsOnlyTheRenderedRectangles)
{
    host->SetAttribute(L"h", L"60", false);
    host->SetAttribute(L"l", L"80", false);
    Repaint({client});
    ASSERT_NE((IDMCanvas*)paint, host->GetCachedCanvas());
    const std::vector<DWORD> adjusted = Pixels(host->GetCachedCanvas());
    const std::vector<DWORD> rendered = Pixels(paint);
    ASSERT_NE(rendered, adjusted);
    const int width = client.right;

    for (const Dirty& d : Cases()) {
        // The back buffer as rendered, the garbage of the case before gone.
        memcpy(paint->GetPixelBits(), rendered.data(), rendered.size() * sizeof(DWORD));
        for (const RECT& r : d.rects)
            host->InvalidateRect(&r, 0);
        // Garbage wherever the engine is not about to render.
        DMArrayT<RECT> next;
        host->GetDraw()->GetInvalidateRects(&next);
        Dirty kept = {d.name, std::vector<RECT>(next.GetData(), next.GetData() + next.GetCount())};
        Garble(&kept);
        ::UpdateWindow(h);
        EXPECT_TRUE(Matches(Pixels(host->GetCachedCanvas()), width, [&](int x, int y, DWORD v) {
            return v == adjusted[(size_t)y * width + x];
        })) << "adjusted copy, " << d.name;
        EXPECT_TRUE(Shows(adjusted)) << "window, " << d.name;
    }

    // The system asks for a paint with nothing to render (the window was uncovered): the
    // copy is shown as it is, whatever the back buffer holds.
    Garble();
    ::InvalidateRect(h, nullptr, FALSE);
    ::UpdateWindow(h);
    EXPECT_EQ(adjusted, Pixels(host->GetCachedCanvas()));
    EXPECT_TRUE(Shows(adjusted)) << "window, uncovered";

    // Another adjustment: the whole copy follows it at the next repaint.
    host->SetAttribute(L"h", L"0", false);
    host->SetAttribute(L"l", L"100", false);
    host->SetAttribute(L"s", L"50", false);
    Repaint({client});
    std::vector<DWORD> now = Pixels(paint);
    DMSmartPtrT<IDMCanvas> expect;
    DMSmartPtrT<IDMRender> render = GetDefaultRender();
    ASSERT_EQ(DM_ECODE_OK, render->CreateCanvas(client.right, client.bottom, &expect));
    expect->BitBlt(paint, 0, 0, &client);
    expect->AdjustHsl(0, 50, 100, nullptr);
    EXPECT_EQ(Pixels(expect), Pixels(host->GetCachedCanvas()));
}

int main(int argc, char** argv)
{
    return RunWithPathArg(argc, argv, PackApp::s_pack, "SKIN.zip");
}
