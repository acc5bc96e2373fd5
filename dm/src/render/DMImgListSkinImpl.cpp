#include "DMImgListSkinImpl.h"

#include "DMApp.h"
#include "DMSmartPtrT.h"
#include "DMTempBuffer.h"
#include "IDMRes.h"

namespace DM {

namespace {

// The image type of a "src" without a type.
const wchar_t kDefaultImgType[] = L"PNG";

// A new empty bitmap from the default render factory; null when there is none.
IDMBitmap* NewBitmap()
{
    DMSmartPtrT<IDMRender> render = GetDefaultRender();
    IDMBitmap* bitmap = nullptr;
    if (!render || render->CreateBitmap(&bitmap) != DM_ECODE_OK)
        return nullptr;
    return bitmap;
}

} // namespace

DMImgListSkinImpl::~DMImgListSkinImpl()
{
    if (m_pBitmap)
        m_pBitmap->Release();
    m_pBitmap = nullptr;
}

int DMImgListSkinImpl::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    const wchar_t* text = value ? value : L"";
    if (IsAttrName(name, DMImgListSkinImplAttr::STRING_src))
        return OnAttributeGetImage(text, bLoading);
    if (IsAttrName(name, DMImgListSkinImplAttr::STRING_id)) {
        m_strId = text;
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DMImgListSkinImplAttr::bool_btitle)) {
        AttrParseBool(text, &m_bTile);
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DMImgListSkinImplAttr::bool_bvert)) {
        AttrParseBool(text, &m_bVert);
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DMImgListSkinImplAttr::INT_states)) {
        // The state size divides by the count: a count below 1 is refused.
        int states = 0;
        if (AttrParseInt(text, &states) == DM_ECODE_OK && states >= 1)
            m_nStates = states;
        return DM_ECODE_OK;
    }
    return SetDefaultAttribute(name, value, bLoading);
}

int DMImgListSkinImpl::OnAttributeGetImage(const wchar_t* lpszValue, bool bLoading)
{
    DMString value(lpszValue ? lpszValue : L"");
    DMString type = kDefaultImgType;
    DMString name = value;
    int colon = value.ReverseFind(L':');
    if (colon >= 0) {
        type = value.Left(colon);
        name = value.Mid(colon + 1, value.GetLength() - colon - 1);
    }
    // The source names the item even when it cannot be loaded, so a later refresh finds it.
    m_strSrc = type + L":" + name;

    DMApp* app = DMApp::getSingletonPtr();
    if (!app)
        return DM_ECODE_FAIL;
    DMSmartPtrT<DMBase> resHolder;
    app->GetDefaultObject(&resHolder, REGTYPE_RES);
    IDMRes* res = dynamic_cast<IDMRes*>(resHolder.get());
    if (!res)
        return DM_ECODE_FAIL;
    DMSmartPtrT<IDMBitmap> bitmap(NewBitmap());
    if (bitmap.isNull())
        return DM_ECODE_FAIL;

    DWORD size = 0;
    if (res->GetItemSize(type, name, &size, nullptr) != DM_ECODE_OK || size > (DWORD)INT_MAX)
        return DM_ECODE_FAIL;
    DMTempBuffer buffer;
    void* bytes = buffer.Allocate(size);
    if (!bytes || res->GetItemBuf(type, name, bytes, size, nullptr) != DM_ECODE_OK)
        return DM_ECODE_FAIL;
    if (bitmap->LoadFromMemory((const BYTE*)bytes, (int)size, type) != DM_ECODE_OK)
        return DM_ECODE_FAIL;

    if (m_pBitmap)
        m_pBitmap->Release();
    m_pBitmap = bitmap.Detach();
    return DM_ECODE_OK;
}

int DMImgListSkinImpl::GetId(wchar_t* lpszId, int iSize)
{
    if (!lpszId || iSize <= 0 || m_strId.IsEmpty())
        return DM_ECODE_FAIL;
    if (iSize < m_strId.GetLength() + 1)
        return DM_ECODE_SMALLBUF;
    memset(lpszId, 0, (size_t)iSize * sizeof(wchar_t));
    memcpy(lpszId, (const wchar_t*)m_strId, (size_t)(m_strId.GetLength() + 1) * sizeof(wchar_t));
    return DM_ECODE_OK;
}

int DMImgListSkinImpl::GetStateSize(SIZE* pSize, int iState)
{
    if (!pSize || !m_pBitmap)
        return DM_ECODE_FAIL;
    int width = m_pBitmap->GetWidth();
    int height = m_pBitmap->GetHeight();
    if (m_bVert)
        height /= m_nStates;
    else
        width /= m_nStates;
    pSize->cx = width;
    pSize->cy = height;
    return DM_ECODE_OK;
}

int DMImgListSkinImpl::GetStates(int* pStates)
{
    if (!pStates)
        return DM_ECODE_FAIL;
    *pStates = m_nStates;
    return DM_ECODE_OK;
}

int DMImgListSkinImpl::GetBitmap(IDMBitmap** ppBitmap)
{
    if (!ppBitmap || !m_pBitmap)
        return DM_ECODE_FAIL;
    m_pBitmap->AddRef();
    *ppBitmap = m_pBitmap;
    return DM_ECODE_OK;
}

int DMImgListSkinImpl::SetBitmap(const BYTE* pBuf, int bufLen, const wchar_t* pszType)
{
    if (!pBuf || bufLen <= 0)
        return DM_ECODE_FAIL;
    DMSmartPtrT<IDMBitmap> bitmap(NewBitmap());
    if (bitmap.isNull() || bitmap->LoadFromMemory(pBuf, bufLen, pszType) != DM_ECODE_OK)
        return DM_ECODE_FAIL;
    if (m_pBitmap)
        m_pBitmap->Release();
    m_pBitmap = bitmap.Detach();
    return DM_ECODE_OK;
}

int DMImgListSkinImpl::RefreshBySource(const wchar_t* pszSrc, LPARAM lp)
{
    if (!pszSrc || 0 != _wcsicmp(pszSrc, m_strSrc))
        return DM_ECODE_FAIL;
    return OnAttributeGetImage(pszSrc, false);
}

bool DMImgListSkinImpl::GetStateRect(int iState, RECT& rcSrc)
{
    if (!m_pBitmap || iState < 0 || iState >= m_nStates)
        return false;
    SIZE size = {0, 0};
    if (GetStateSize(&size) != DM_ECODE_OK)
        return false;
    rcSrc.left = 0;
    rcSrc.top = 0;
    rcSrc.right = size.cx;
    rcSrc.bottom = size.cy;
    if (m_bVert)
        OffsetRect(&rcSrc, 0, iState * size.cy);
    else
        OffsetRect(&rcSrc, iState * size.cx, 0);
    return true;
}

int DMImgListSkinImpl::Draw(IDMCanvas* pCanvas, const RECT* lpRectDraw, int iState, BYTE alpha)
{
    RECT rcSrc;
    if (!pCanvas || !lpRectDraw || !GetStateRect(iState, rcSrc))
        return DM_ECODE_FAIL;
    return pCanvas->DrawBitmap(m_pBitmap, &rcSrc, lpRectDraw, alpha, GetDrawMode());
}

} // namespace DM
