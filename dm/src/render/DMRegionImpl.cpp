/*
 * Wraps one GDI region that lives as long as the object: the constructor makes it empty, the
 * combining, moving and clearing calls change it in place, and the destructor deletes it. The hit
 * tests and the bounding box ask GDI about the same handle. Reading the rectangles takes two
 * steps, GetRectCount to size the caller's array and then GetRects to fill it.
 */
#include "DMRegionImpl.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

namespace DM {

namespace {

const int kHeaderSize = (int)sizeof(RGNDATAHEADER);   // 32
const int kRectSize = (int)sizeof(RECT);              // 16

} // namespace

DMRegionImpl::DMRegionImpl() : m_hRgn(::CreateRectRgn(0, 0, 0, 0))
{
}

DMRegionImpl::~DMRegionImpl()
{
    if (m_hRgn)
        ::DeleteObject(m_hRgn);
}

bool DMRegionImpl::CombineRect(const RECT* rect, int mode)
{
    if (!rect)
        return false;
    HRGN hTemp = ::CreateRectRgnIndirect(rect);
    // Operand order matters here: RGN_DIFF has to take the rectangle away from the region, while
    // RGN_COPY copies the first source, so there the rectangle comes first and replaces the
    // region.
    if (mode == RGN_DIFF)
        ::CombineRgn(m_hRgn, m_hRgn, hTemp, RGN_DIFF);
    else
        ::CombineRgn(m_hRgn, hTemp, m_hRgn, mode);
    if (hTemp)
        ::DeleteObject(hTemp);
    return true;
}

bool DMRegionImpl::ContainsPoint(const POINT* pt)
{
    return pt && ::PtInRegion(m_hRgn, pt->x, pt->y);
}

bool DMRegionImpl::IntersectsRect(const RECT* rect)
{
    return rect && ::RectInRegion(m_hRgn, rect);
}

int DMRegionImpl::GetBox(RECT* rect)
{
    if (!rect)
        return ERROR;
    return ::GetRgnBox(m_hRgn, rect);
}

bool DMRegionImpl::IsEmpty()
{
    RECT rc = {0, 0, 0, 0};
    GetBox(&rc);
    return rc.left == rc.right || rc.top == rc.bottom;
}

int DMRegionImpl::Offset(const POINT* pt)
{
    if (!pt)
        return ERROR;
    return ::OffsetRgn(m_hRgn, pt->x, pt->y);
}

int DMRegionImpl::Clear()
{
    return ::SetRectRgn(m_hRgn, 0, 0, 0, 0);
}

int DMRegionImpl::GetRectCount(int* count)
{
    if (!count)
        return DM_ECODE_FAIL;
    // With no buffer GDI returns the bytes needed, header included: 80 bytes means (80 - 32) / 16
    // = 3 rectangles.
    DWORD size = ::GetRegionData(m_hRgn, 0, nullptr);
    if (size == 0)
        return DM_ECODE_FAIL;
    *count = (int)((size - kHeaderSize) / kRectSize);
    return DM_ECODE_OK;
}

int DMRegionImpl::GetRects(RECT* rects, int count)
{
    // The upper bound keeps the size computed below from overflowing an int.
    if (!rects || count < 0 || count > (INT_MAX - kHeaderSize) / kRectSize)
        return DM_ECODE_FAIL;
    const int size = kHeaderSize + kRectSize * count;
    // Holds the header and six rectangles (32 + 6 * 16 = 128); from seven on the buffer comes from
    // the heap.
    BYTE stackBuf[128];
    BYTE* buf = stackBuf;
    if (size > (int)sizeof(stackBuf)) {
        buf = static_cast<BYTE*>(malloc((size_t)size));
        if (!buf)
            return DM_ECODE_FAIL;
    }
    RGNDATA* data = reinterpret_cast<RGNDATA*>(buf);
    data->rdh.dwSize = kHeaderSize;
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = (DWORD)count;
    int ret = DM_ECODE_FAIL;
    if (::GetRegionData(m_hRgn, (DWORD)size, data)) {
        // A region with fewer rectangles than asked for fills only its own; the rest of the
        // caller's buffer was never written and stays as it was.
        DWORD n = data->rdh.nCount < (DWORD)count ? data->rdh.nCount : (DWORD)count;
        memcpy(rects, data->Buffer, (size_t)n * kRectSize);
        ret = DM_ECODE_OK;
    }
    if (buf != stackBuf)
        free(buf);
    return ret;
}

} // namespace DM
