// The image decoder over the Windows Imaging Component: frames, premultiplied pixels, delays
// and loop counts from the metadata, and the block walk's timing where the metadata gives no
// delays. Images come from ImageMagick or are built byte by byte.
#include <gtest/gtest.h>

#include "DMImgDecoderImpl.h"
#include "ImageFixtures.h"

#include <algorithm>

using namespace DM;
using namespace imgtest;

namespace {

struct Loaded
{
    int result = -1;
    int frames = -1;
    int loop = -99;
    std::vector<int> delays;
};

Loaded Inspect(DMImgDecoderImpl& d, int result)
{
    Loaded out;
    out.result = result;
    EXPECT_EQ(DM_ECODE_OK, d.GetFrameCount(&out.frames));
    EXPECT_EQ(DM_ECODE_OK, d.GetLoopCount(&out.loop));
    for (int i = 0; i < out.frames; ++i) {
        IDMImgFrame* f = nullptr;
        EXPECT_EQ(DM_ECODE_OK, d.GetFrame(i, &f));
        int delay = -1;
        if (f) {
            EXPECT_EQ(DM_ECODE_OK, f->GetDelay(&delay));
            f->Release();
        }
        out.delays.push_back(delay);
    }
    return out;
}

Loaded FromMemory(const Bytes& data)
{
    DMImgDecoderImpl d;
    return Inspect(d, d.LoadFromMemory(data.data(), (int)data.size()));
}

Loaded FromFile(const std::wstring& path)
{
    DMImgDecoderImpl d;
    return Inspect(d, d.LoadFromFile(path.c_str()));
}

// The loop count the file's NETSCAPE2.0 block holds.
int NetscapeCount(const Bytes& gif)
{
    const char id[] = "NETSCAPE2.0";
    auto at = std::search(gif.begin(), gif.end(), id, id + 11);
    EXPECT_TRUE(at != gif.end());
    if (at == gif.end() || gif.end() - at < 15)
        return -1;
    return at[13] | at[14] << 8;
}

class Decoder : public ::testing::Test
{
protected:
    // The imaging component needs COM on this thread; the application object would do it.
    void SetUp() override { CoInitialize(nullptr); }
};

TEST_F(Decoder, Identity)
{
    DMImgDecoderImpl d;
    EXPECT_STREQ(L"DMImgDecoderImpl", d.GetClassName());
    EXPECT_EQ(REGTYPE_IMGDECODER, d.GetRegType());
    EXPECT_TRUE(d.IsClass(L"dmimgdecoderimpl"));
    EXPECT_TRUE(d.IsClass(L"IDMImgDecoder"));
    EXPECT_FALSE(d.IsClass(L"IDMRender"));
    int n = -1, loop = 0;
    EXPECT_EQ(DM_ECODE_OK, d.GetFrameCount(&n));
    EXPECT_EQ(0, n);
    EXPECT_EQ(DM_ECODE_OK, d.GetLoopCount(&loop));
    EXPECT_EQ(DMIMG_LOOP_FOREVER, loop);
    EXPECT_EQ(DM_ECODE_FAIL, d.GetFrameCount(nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, d.GetLoopCount(nullptr));
}

TEST_F(Decoder, SingleFramePng)
{
    Bytes png = ReadAll(Image("pixels.png"));
    ASSERT_FALSE(png.empty());
    DMImgDecoderImpl d;
    ASSERT_EQ(DM_ECODE_OK, d.LoadFromMemory(png.data(), (int)png.size()));
    Loaded l = Inspect(d, 0);
    EXPECT_EQ(1, l.frames);
    EXPECT_EQ(DMIMG_LOOP_FOREVER, l.loop);
    EXPECT_EQ(std::vector<int>{0}, l.delays);

    IDMImgFrame* f = nullptr;
    EXPECT_EQ(DM_ECODE_FAIL, d.GetFrame(1, &f));
    EXPECT_EQ(DM_ECODE_FAIL, d.GetFrame(-1, &f));
    EXPECT_EQ(nullptr, f);
    EXPECT_EQ(DM_ECODE_FAIL, d.GetFrame(0, nullptr));
    ASSERT_EQ(DM_ECODE_OK, d.GetFrame(0, &f));
    EXPECT_EQ(2, f->GetRefCount()) << "one for the decoder, one for the caller";

    UINT w = 0, h = 0;
    ASSERT_EQ(DM_ECODE_OK, f->GetSize(&w, &h));
    EXPECT_EQ(2u, w);
    EXPECT_EQ(2u, h);
    DWORD px[4] = {};
    ASSERT_EQ(DM_ECODE_OK, f->CopyPixels((BYTE*)px, sizeof(px), 8, nullptr));
    EXPECT_EQ(0xFF0000FFu, px[0]);
    EXPECT_EQ(0x80800000u, px[1]) << "premultiplied BGRA";
    EXPECT_EQ(0x80800000u, px[3]);
    // A part of the frame: x = left, y = top, width and height from the rect.
    DWORD one = 0;
    RECT part = {1, 1, 2, 2};
    ASSERT_EQ(DM_ECODE_OK, f->CopyPixels((BYTE*)&one, 4, 4, &part));
    EXPECT_EQ(0x80800000u, one);
    EXPECT_EQ(DM_ECODE_FAIL, f->CopyPixels((BYTE*)px, 4, 8, nullptr)) << "buffer too small";

    EXPECT_EQ(DM_ECODE_OK, f->SetDelay(70));
    int delay = 0;
    EXPECT_EQ(DM_ECODE_OK, f->GetDelay(&delay));
    EXPECT_EQ(70, delay);
    f->Release();
}

TEST_F(Decoder, FramesOutliveTheirDecoder)
{
    Bytes png = ReadAll(Image("pixels.png"));
    IDMImgFrame* f = nullptr;
    {
        DMImgDecoderImpl d;
        ASSERT_EQ(DM_ECODE_OK, d.LoadFromMemory(png.data(), (int)png.size()));
        ASSERT_EQ(DM_ECODE_OK, d.GetFrame(0, &f));
    }
    EXPECT_EQ(1, f->GetRefCount());
    DWORD px[4] = {};
    EXPECT_EQ(DM_ECODE_OK, f->CopyPixels((BYTE*)px, sizeof(px), 8, nullptr));
    EXPECT_EQ(0xFF0000FFu, px[0]);
    f->Release();
}

TEST_F(Decoder, BadInputAnswersFailure)
{
    Bytes junk(500, 0x5A);
    DMImgDecoderImpl d;
    EXPECT_EQ(DM_ECODE_FAIL, d.LoadFromMemory(nullptr, 100));
    EXPECT_EQ(DM_ECODE_FAIL, d.LoadFromMemory(junk.data(), 0));
    EXPECT_EQ(DM_ECODE_FAIL, d.LoadFromMemory(junk.data(), -5));
    EXPECT_EQ(DM_ECODE_FAIL, d.LoadFromMemory(junk.data(), (int)junk.size()));
    EXPECT_EQ(DM_ECODE_FAIL, d.LoadFromFile(nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, d.LoadFromFile(L"no-such-image-beside-the-exe.png"));
    EXPECT_EQ(DM_ECODE_FAIL, d.LoadFromFile(Image("missing.png").c_str()));
    int n = -1;
    d.GetFrameCount(&n);
    EXPECT_EQ(0, n);
}

TEST_F(Decoder, FileAndRelativePaths)
{
    Loaded l = FromFile(Image("pixels.png"));
    EXPECT_EQ(DM_ECODE_OK, l.result);
    EXPECT_EQ(1, l.frames);

    // A relative name is taken beside the executable.
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe);
    dir.resize(dir.rfind(L'\\') + 1);
    std::wstring name = L"dm_render_" + std::to_wstring(GetCurrentProcessId()) + L".png";
    ASSERT_TRUE(WriteAll(dir + name, ReadAll(Image("pixels.png"))));
    Loaded rel = FromFile(name);
    DeleteFileW((dir + name).c_str());
    EXPECT_EQ(DM_ECODE_OK, rel.result);
    EXPECT_EQ(1, rel.frames);
}

TEST_F(Decoder, GifDelaysAndLoopsFromMetadata)
{
    for (bool file : {false, true}) {
        SCOPED_TRACE(file ? "file" : "memory");
        Loaded l = file ? FromFile(Image("delays.gif")) : FromMemory(ReadAll(Image("delays.gif")));
        EXPECT_EQ(DM_ECODE_OK, l.result);
        EXPECT_EQ(2, l.frames);
        EXPECT_EQ((std::vector<int>{100, 200}), l.delays);
        EXPECT_EQ(DMIMG_LOOP_FOREVER, l.loop) << "NETSCAPE2.0 count 0: for ever";

        // An iteration count n in the block plays n + 1 times.
        Bytes gif = ReadAll(Image("loop4.gif"));
        int n = NetscapeCount(gif);
        ASSERT_GT(n, 0);
        Loaded counted = file ? FromFile(Image("loop4.gif")) : FromMemory(gif);
        EXPECT_EQ(n + 1, counted.loop);
        EXPECT_EQ((std::vector<int>{100, 200}), counted.delays);
    }

    // Byte-built: the block says 3; then no application block at all (play once).
    Bytes three = GifBuilder().Header().Netscape(3).Control(5).Image().Control(7).Image().Trailer().Data();
    Loaded l3 = FromMemory(three);
    EXPECT_EQ(4, l3.loop);
    EXPECT_EQ((std::vector<int>{50, 70}), l3.delays);
    Bytes none = GifBuilder().Header().Control(5).Image().Control(7).Image().Trailer().Data();
    EXPECT_EQ(DMIMG_PLAY_ONCE, FromMemory(none).loop);
}

// Every delay 0: the block walk supplies the timing, and its loop count is the block's own n
// (not n + 1), 1 without a block. Below 381 bytes the walk refuses the data and the metadata
// stays.
TEST_F(Decoder, WalkTimingWhenEveryDelayIsZero)
{
    Bytes shortGif = ReadAll(Image("nodelay-short.gif"));
    Bytes longGif = ReadAll(Image("nodelay-long.gif"));
    ASSERT_LE(shortGif.size(), 380u);
    ASSERT_GT(longGif.size(), 380u);
    int n = NetscapeCount(longGif);
    ASSERT_GT(n, 0);
    EXPECT_EQ(n + 1, FromMemory(shortGif).loop) << "walk refused";
    Loaded l = FromMemory(longGif);
    EXPECT_EQ(n, l.loop) << "walk applied";
    EXPECT_EQ((std::vector<int>{0, 0}), l.delays);
    // A file has no size threshold.
    EXPECT_EQ(n, FromFile(Image("nodelay-short.gif")).loop);

    struct Case
    {
        size_t size;
        int loop;
    };
    for (Case c : {Case{380, 4}, Case{381, 3}, Case{600, 3}}) {
        SCOPED_TRACE(c.size);
        Bytes gif = GifBuilder().Header().Netscape(3).Image().Image().Image().PadTo(c.size).Trailer().Data();
        ASSERT_EQ(c.size, gif.size());
        Loaded g = FromMemory(gif);
        EXPECT_EQ(DM_ECODE_OK, g.result);
        EXPECT_EQ(3, g.frames);
        EXPECT_EQ(c.loop, g.loop);
        EXPECT_EQ((std::vector<int>{0, 0, 0}), g.delays);
    }
    // Without an application block the walk plays once, and so does the metadata.
    Bytes noBlock = GifBuilder().Header().Image().Image().PadTo(500).Trailer().Data();
    Loaded nb = FromMemory(noBlock);
    EXPECT_EQ(DMIMG_PLAY_ONCE, nb.loop);
    EXPECT_EQ((std::vector<int>{0, 0}), nb.delays);
    // A NETSCAPE2.0 count of 0 means for ever on both roads.
    Bytes forever = GifBuilder().Header().Netscape(0).Image().Image().PadTo(500).Trailer().Data();
    EXPECT_EQ(DMIMG_LOOP_FOREVER, FromMemory(forever).loop);
}

// Truncated images, each ending at an inaccessible page. The imaging component decodes the
// prefixes that end where a block ends (or just before an image's block terminator); every delay
// is 0, so the fallback walk runs over the same block to its last byte, and the loop count shows
// that it got there: the block's n, where the metadata says n + 1.
TEST_F(Decoder, TruncatedGifsAreNotReadPastTheirEnd)
{
    const WORD kLoops = 2;
    const size_t kPaddedSize = 420;   // with the trailer that PadTo leaves room for
    GifBuilder gif;
    gif.Header().Netscape(kLoops).Image().Image().Image().PadTo(kPaddedSize);
    const size_t padded = gif.Data().size();
    gif.Image();
    const size_t lastImage = gif.Data().size();
    const Bytes full = gif.Trailer().Data();
    ASSERT_GT(padded, 380u) << "the walk must not refuse any of them";
    struct Case
    {
        const char* what;
        size_t length;
        int frames;
    };
    const Case cases[] = {
        {"ends with the padding", padded, 3},
        // The walk drops that image; the imaging component keeps it.
        {"the last image lacks its block terminator", lastImage - 1, 4},
        {"no trailer", lastImage, 4},
        {"whole", full.size(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedCopy copy(full, c.length);
        ASSERT_TRUE(copy.Data());
        DMImgDecoderImpl d;
        Loaded l = Inspect(d, d.LoadFromMemory(copy.Data(), (int)c.length));
        EXPECT_EQ(DM_ECODE_OK, l.result);
        EXPECT_EQ(c.frames, l.frames);
        EXPECT_EQ(std::vector<int>(c.frames, 0), l.delays);
        EXPECT_EQ(kLoops, l.loop);
    }
}

} // namespace
