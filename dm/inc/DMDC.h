// Scoped device contexts.
//
//   DMAutoDC    borrows a window's (or the screen's) DC for one scope; when none can be had it
//               falls back to the process-wide screen DC.
//   DMMemoryDC  owns a memory DC and puts back the objects its selections replaced before it
//               deletes the DC, so nothing the caller selected is still selected when the
//               caller deletes it, and the DC's stock objects are never deleted.
//
// UI thread only: the shared screen DC is read without a lock.
#pragma once

#include "DMDef.h"

namespace DM {

class DMAutoDC
{
public:
    // hWnd null: the screen.
    explicit DMAutoDC(HWND hWnd = nullptr);
    ~DMAutoDC();
    DMAutoDC(const DMAutoDC&) = delete;
    DMAutoDC& operator=(const DMAutoDC&) = delete;

    // Gives back the DC held now and takes the DC of hWnd (null: the screen).
    HDC GetDC(HWND hWnd = nullptr);

    // The held DC; the shared screen DC when none is held.
    operator HDC() const;

    // The process-wide screen DC, taken during static initialisation and never released.
    static HDC GetScreenDC();

public:
    HDC m_hDC;
    HWND m_hWnd;   // null for the screen or after a fallback

private:
    bool HoldsSharedDC() const;
    void Release();
};

class DMMemoryDC
{
public:
    // A memory DC compatible with hSrcDC; null gives one compatible with the screen.
    explicit DMMemoryDC(HDC hSrcDC = nullptr);
    // A memory DC compatible with other's memory DC.
    DMMemoryDC(DMMemoryDC& other);
    ~DMMemoryDC();
    DMMemoryDC& operator=(const DMMemoryDC&) = delete;

    // false for a null object or a selection that fails. The first object of each kind that a
    // selection replaced is kept.
    bool SelectPen(HGDIOBJ hPen);
    bool SelectFont(HGDIOBJ hFont);
    bool SelectBrush(HGDIOBJ hBrush);
    bool SelectBitmap(HGDIOBJ hBitmap);

    // Selects the kept pen, font, brush and bitmap back (those kept) and forgets them.
    void RestoreObjects();

    // RestoreObjects, then deletes the memory DC; nothing when there is none.
    BOOL DeleteDC();

    operator HDC() const { return m_hDC; }

public:
    HDC m_hSrcDC;   // not owned
    HDC m_hDC;      // owned
    HGDIOBJ m_hOldPen;
    HGDIOBJ m_hOldFont;
    HGDIOBJ m_hOldBrush;
    HGDIOBJ m_hOldBitmap;

private:
    bool Select(HGDIOBJ hObj, HGDIOBJ& hOld);
};

} // namespace DM
