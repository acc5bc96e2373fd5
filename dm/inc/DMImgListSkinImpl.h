// The "imglist" skin: a state strip, its states side by side (or stacked with "bvert"), each
// state stretched over the destination (or tiled with "btitle"). The image is read from the
// default resource pack and decoded when the "src" attribute is met.
#pragma once

#include "DMAttr.h"
#include "IDMSkin.h"

namespace DM {

DMATTR_GROUP(DMImgListSkinImplAttr, STRING_src, STRING_id, bool_btitle, bool_bvert, INT_states)

class DMImgListSkinImpl : public IDMSkin
{
    DMDECLARE_CLASS_NAME(DMImgListSkinImpl, IDMSkin, L"imglist", L"IDMSkin", REGTYPE_SKIN)
public:
    DMImgListSkinImpl() {}
    ~DMImgListSkinImpl() override;

    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;

    int GetId(wchar_t* lpszId, int iSize) override;
    int Draw(IDMCanvas* pCanvas, const RECT* lpRectDraw, int iState, BYTE alpha = 0xFF) override;
    int GetStateSize(SIZE* pSize, int iState = 0) override;
    int GetStates(int* pStates) override;
    int GetBitmap(IDMBitmap** ppBitmap) override;
    int SetBitmap(const BYTE* pBuf, int bufLen, const wchar_t* pszType) override;
    int RefreshBySource(const wchar_t* pszSrc, LPARAM lp = 0) override;
    int IsEmpty() override { return m_pBitmap ? 0 : 1; }

    // The source as stored: type, ":" and name.
    const wchar_t* GetSource() const { return m_strSrc; }

protected:
    // The "src" handler: reads the item (type and name split at the last ":", type "PNG"
    // without one) from the default resource pack and decodes it; 0, or 1 with the old bitmap
    // kept. The source is stored either way.
    int OnAttributeGetImage(const wchar_t* lpszValue, bool bLoading);
    // The source rectangle of a state in the bitmap; false when the state is outside the strip.
    bool GetStateRect(int iState, RECT& rcSrc);
    UINT GetDrawMode() const { return m_bTile ? DEM_TILE : DEM_STRETCH; }

    IDMBitmap* m_pBitmap = nullptr; // one reference; null until an image loads
    int m_nStates = 1;              // at least 1
    bool m_bTile = false;
    bool m_bVert = false;
    DMString m_strId;
    DMString m_strSrc;
};

} // namespace DM
