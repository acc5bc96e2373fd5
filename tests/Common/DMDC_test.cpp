/*
 * Checks which device context each wrapper owns, when it is given back and what stands in for it
 * on failure. The borrowed-DC tests keep a raw handle and release it a second time: a result of 0
 * shows that the wrapper had already done so. The memory-DC tests compare the selected GDI objects
 * before and after a restore.
 */
#include <gtest/gtest.h>

#include "DMDC.h"
#include "DMLog.h"

#include <string>

using namespace DM;

namespace {

// Copies the texts into its own strings, so they can be compared after the logging call has
// returned.
class RecordingLog : public IDMLog
{
public:
    int Write(int level, const wchar_t* function, const wchar_t* file, int line, const wchar_t* text) override
    {
        ++calls;
        lastLevel = level;
        lastFunction = function;
        lastFile = file;
        lastText = text;
        return DM_ECODE_OK;
    }
    int calls = 0;
    int lastLevel = 0;
    std::wstring lastFunction, lastFile, lastText;
};

// Uses the predefined STATIC class, so no window class needs registering. The popup is never
// shown, and the caller destroys it.
HWND MakePopup()
{
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

} // namespace

TEST(DMAutoDC, ScreenDCIsBorrowedForTheScopeOnly)
{
    ASSERT_NE(nullptr, DMAutoDC::GetScreenDC());
    HDC held = nullptr;
    {
        DMAutoDC dc(nullptr);
        held = dc.m_hDC;
        ASSERT_NE(nullptr, held);
        // The wrapper must hold a DC of its own: releasing the shared one at scope end would break
        // its other users.
        EXPECT_NE(DMAutoDC::GetScreenDC(), held);
        EXPECT_EQ(nullptr, dc.m_hWnd);
        EXPECT_EQ(held, (HDC)dc);
    }
    // Given back already: a second release finds nothing to release.
    EXPECT_EQ(0, ReleaseDC(nullptr, held));
}

TEST(DMAutoDC, TakingAnotherDCGivesBackTheFirst)
{
    HWND hWnd = MakePopup();
    ASSERT_NE(nullptr, hWnd);
    DMAutoDC dc(hWnd);
    HDC first = dc.m_hDC;
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(hWnd, dc.m_hWnd);
    // Switching to the screen must release the window's DC first, which the zero from ReleaseDC
    // below confirms.
    EXPECT_NE(nullptr, dc.GetDC(nullptr));
    EXPECT_EQ(nullptr, dc.m_hWnd);
    EXPECT_EQ(0, ReleaseDC(hWnd, first));
    DestroyWindow(hWnd);
}

TEST(DMAutoDC, FailureIsLoggedAndFallsBackToTheScreenDC)
{
    RecordingLog sink;
    // The sink lives on this test's stack, so it is detached again below before it goes out of
    // scope.
    SetLogSink(&sink);
    {
        // A number that is no window's handle, to make GetDC fail.
        DMAutoDC dc((HWND)(UINT_PTR)0x1234);
        EXPECT_EQ(DMAutoDC::GetScreenDC(), dc.m_hDC);
        EXPECT_EQ(nullptr, dc.m_hWnd);
        EXPECT_EQ(DMAutoDC::GetScreenDC(), (HDC)dc);
    }
    SetLogSink(nullptr);
    EXPECT_EQ(1, sink.calls);
    EXPECT_EQ(2, sink.lastLevel);
    EXPECT_EQ(L"DM::DMAutoDC::GetDC", sink.lastFunction);
    EXPECT_NE(std::wstring::npos, sink.lastFile.find(L"DMDC"));
    EXPECT_EQ(L"获取DC失败\n", sink.lastText);
    // The shared DC survived the scope of the object that fell back to it.
    EXPECT_EQ((DWORD)OBJ_DC, GetObjectType(DMAutoDC::GetScreenDC()));
    EXPECT_GT(GetDeviceCaps(DMAutoDC::GetScreenDC(), LOGPIXELSX), 0);

    // Holding nothing reads as the shared DC.
    DMAutoDC empty(nullptr);
    // Released by hand before the field is cleared, since the wrapper then no longer knows the
    // handle and could not give it back.
    ReleaseDC(nullptr, empty.m_hDC);
    empty.m_hDC = nullptr;
    EXPECT_EQ(DMAutoDC::GetScreenDC(), (HDC)empty);
}

TEST(DMMemoryDC, PutsBackTheVeryFirstObjectOfEachKind)
{
    DMMemoryDC dc;
    ASSERT_NE(nullptr, dc.m_hDC);
    EXPECT_EQ(nullptr, dc.m_hSrcDC);
    // Taken before any selection: these are the objects RestoreObjects has to bring back.
    const HGDIOBJ firstBitmap = GetCurrentObject(dc, OBJ_BITMAP);
    const HGDIOBJ firstPen = GetCurrentObject(dc, OBJ_PEN);
    const HGDIOBJ firstBrush = GetCurrentObject(dc, OBJ_BRUSH);
    const HGDIOBJ firstFont = GetCurrentObject(dc, OBJ_FONT);

    HBITMAP bmp1 = CreateCompatibleBitmap(DMAutoDC::GetScreenDC(), 4, 4);
    HBITMAP bmp2 = CreateCompatibleBitmap(DMAutoDC::GetScreenDC(), 8, 8);
    HPEN pen1 = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HPEN pen2 = CreatePen(PS_SOLID, 2, RGB(4, 5, 6));
    HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);

    EXPECT_FALSE(dc.SelectBitmap(nullptr));
    EXPECT_TRUE(dc.SelectBitmap(bmp1));
    // A second bitmap, like the second pen below, shows that the restore goes back to the initial
    // object and not merely to the previous one.
    EXPECT_TRUE(dc.SelectBitmap(bmp2));
    EXPECT_TRUE(dc.SelectPen(pen1));
    EXPECT_TRUE(dc.SelectPen(pen2));
    EXPECT_TRUE(dc.SelectBrush(brush));
    EXPECT_TRUE(dc.SelectFont(font));
    EXPECT_EQ((HGDIOBJ)bmp2, GetCurrentObject(dc, OBJ_BITMAP));

    dc.RestoreObjects();
    EXPECT_EQ(firstBitmap, GetCurrentObject(dc, OBJ_BITMAP));
    EXPECT_EQ(firstPen, GetCurrentObject(dc, OBJ_PEN));
    EXPECT_EQ(firstBrush, GetCurrentObject(dc, OBJ_BRUSH));
    EXPECT_EQ(firstFont, GetCurrentObject(dc, OBJ_FONT));

    EXPECT_NE(FALSE, dc.DeleteDC());
    EXPECT_EQ(nullptr, dc.m_hDC);
    // The first call nulled the handle, so repeating it fails harmlessly and later selections are
    // refused.
    EXPECT_EQ(FALSE, dc.DeleteDC());
    EXPECT_FALSE(dc.SelectBitmap(bmp1));

    // Deleted only after the DC is gone, because GDI objects must not be deleted while selected.
    // The font is a stock object and needs no deletion.
    DeleteObject(bmp1);
    DeleteObject(bmp2);
    DeleteObject(pen1);
    DeleteObject(pen2);
    DeleteObject(brush);
}

TEST(DMMemoryDC, CopyIsCompatibleWithTheOthersMemoryDC)
{
    DMMemoryDC canvasDC(DMAutoDC::GetScreenDC());
    EXPECT_EQ(DMAutoDC::GetScreenDC(), canvasDC.m_hSrcDC);
    // Despite its copy-like form this creates a second memory DC, with the first as its source;
    // sharing one handle would have both objects delete it.
    DMMemoryDC temp(canvasDC);
    EXPECT_EQ(canvasDC.m_hDC, temp.m_hSrcDC);
    ASSERT_NE(nullptr, temp.m_hDC);
    EXPECT_NE(canvasDC.m_hDC, temp.m_hDC);
    EXPECT_EQ((DWORD)OBJ_MEMDC, GetObjectType(temp));
}
