// The image decoder: encoded image bytes or an image file become a list of frames of 32-bit
// premultiplied BGRA pixels, with a delay per frame and a loop count for animations.
#pragma once

#include "DMBase.h"

namespace DM {

// One decoded frame. Its pixels are converted when they are copied out.
class IDMImgFrame : public DMRefNum
{
public:
    // 0 with the size; 1 without pixels.
    virtual int GetSize(UINT* width, UINT* height) = 0;
    // Milliseconds.
    virtual int SetDelay(int delay) = 0;
    virtual int GetDelay(int* delay) = 0;
    // Premultiplied BGRA of rect (null: the whole frame) into buffer; 0 when copied.
    virtual int CopyPixels(BYTE* buffer, UINT size, UINT stride, const RECT* rect) = 0;
};

// Loop counts: an animation that plays for ever, and one that plays once.
const int DMIMG_LOOP_FOREVER = -1;
const int DMIMG_PLAY_ONCE = 1;

// Results 0 success, 1 failure. A decoder is meant to be loaded once: a second load adds its
// frames behind those of the first.
class IDMImgDecoder : public DMBase
{
public:
    // The frames read the block when their pixels are copied: it must outlive them.
    virtual int LoadFromMemory(const BYTE* data, int length) = 0;
    // A relative path is taken beside the executable.
    virtual int LoadFromFile(const wchar_t* path) = 0;
    virtual int GetFrameCount(int* count) = 0;
    // DMIMG_LOOP_FOREVER (also for single-frame images), else the number of plays.
    virtual int GetLoopCount(int* count) = 0;
    // The frame with one reference added for the caller.
    virtual int GetFrame(int index, IDMImgFrame** ppFrame) = 0;
};

} // namespace DM
