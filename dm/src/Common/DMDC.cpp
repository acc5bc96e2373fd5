#include "DMDC.h"

#include "DMLog.h"

namespace DM {

namespace {

// Holds GetDC of the screen for the whole process; cleared at exit without a ReleaseDC.
DMAutoDC g_screenDC;

} // namespace

DMAutoDC::DMAutoDC(HWND hWnd) : m_hDC(nullptr), m_hWnd(nullptr)
{
    GetDC(hWnd);
}

HDC DMAutoDC::GetDC(HWND hWnd)
{
    Release();
    m_hWnd = hWnd;
    m_hDC = ::GetDC(hWnd);
    if (!m_hDC) {
        // Callers then draw or measure on the screen instead.
        LogWrite(2, L"DM::DMAutoDC::GetDC", L"" __FILE__, __LINE__, L"获取DC失败\n");
        m_hDC = g_screenDC.m_hDC;
        m_hWnd = nullptr;
    }
    return m_hDC;
}

DMAutoDC::~DMAutoDC()
{
    Release();
}

DMAutoDC::operator HDC() const
{
    return m_hDC ? m_hDC : g_screenDC.m_hDC;
}

HDC DMAutoDC::GetScreenDC()
{
    return g_screenDC.m_hDC;
}

bool DMAutoDC::HoldsSharedDC() const
{
    return m_hDC == g_screenDC.m_hDC;
}

void DMAutoDC::Release()
{
    // The shared screen DC itself also ends here at exit: it holds the shared DC, so it is
    // never given back.
    if (m_hDC && !HoldsSharedDC())
        ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
    m_hWnd = nullptr;
}

DMMemoryDC::DMMemoryDC(HDC hSrcDC)
    : m_hSrcDC(hSrcDC), m_hDC(::CreateCompatibleDC(hSrcDC)),
      m_hOldPen(nullptr), m_hOldFont(nullptr), m_hOldBrush(nullptr), m_hOldBitmap(nullptr)
{
}

DMMemoryDC::DMMemoryDC(DMMemoryDC& other)
    : m_hSrcDC(other.m_hDC), m_hDC(::CreateCompatibleDC(other.m_hDC)),
      m_hOldPen(nullptr), m_hOldFont(nullptr), m_hOldBrush(nullptr), m_hOldBitmap(nullptr)
{
}

DMMemoryDC::~DMMemoryDC()
{
    DeleteDC();
}

bool DMMemoryDC::Select(HGDIOBJ hObj, HGDIOBJ& hOld)
{
    if (!hObj)
        return false;
    HGDIOBJ hPrev = ::SelectObject(m_hDC, hObj);
    // No DC, or an object the DC refuses: nothing to put back later.
    if (!hPrev || hPrev == HGDI_ERROR)
        return false;
    // Only the DC's very first object of the kind is worth putting back.
    if (!hOld)
        hOld = hPrev;
    return true;
}

bool DMMemoryDC::SelectPen(HGDIOBJ hPen) { return Select(hPen, m_hOldPen); }
bool DMMemoryDC::SelectFont(HGDIOBJ hFont) { return Select(hFont, m_hOldFont); }
bool DMMemoryDC::SelectBrush(HGDIOBJ hBrush) { return Select(hBrush, m_hOldBrush); }
bool DMMemoryDC::SelectBitmap(HGDIOBJ hBitmap) { return Select(hBitmap, m_hOldBitmap); }

void DMMemoryDC::RestoreObjects()
{
    if (!m_hDC)
        return;
    HGDIOBJ* kept[] = {&m_hOldPen, &m_hOldFont, &m_hOldBrush, &m_hOldBitmap};
    for (HGDIOBJ* slot : kept) {
        if (*slot)
            ::SelectObject(m_hDC, *slot);
        *slot = nullptr;
    }
}

BOOL DMMemoryDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    RestoreObjects();
    BOOL bRet = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_hSrcDC = nullptr;
    return bRet;
}

} // namespace DM
