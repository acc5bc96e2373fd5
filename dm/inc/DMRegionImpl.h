#pragma once

#include "IDMRender.h"

namespace DM {

class DMRegionImpl : public IDMRegion
{
public:
    DMRegionImpl();
    ~DMRegionImpl() override;

    int GetObjectType() override { return DMF_REGION; }
    bool CombineRect(const RECT* rect, int mode) override;
    bool ContainsPoint(const POINT* pt) override;
    bool IntersectsRect(const RECT* rect) override;
    int GetBox(RECT* rect) override;
    bool IsEmpty() override;
    int Offset(const POINT* pt) override;
    int Clear() override;
    int GetRectCount(int* count) override;
    int GetRects(RECT* rects, int count) override;

    // The owned region; the canvas copies it into its clip and fills it from the clip.
    HRGN GetRegion() const { return m_hRgn; }

private:
    HRGN m_hRgn;
};

} // namespace DM
