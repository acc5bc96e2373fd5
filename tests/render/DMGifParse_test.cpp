// The GIF89a block walk over GIFs built byte by byte: acceptance, the screen descriptor, frame
// records with their control blocks, the loop block, unknown introducers, and truncation
// (memory ending at an inaccessible page; files cut short).
#include <gtest/gtest.h>

#include "DMGifParse.h"
#include "ImageFixtures.h"

using namespace DM;
using namespace imgtest;

namespace {

Bytes Padded(GifBuilder b, size_t total = 400)
{
    return b.PadTo(total).Trailer().Data();
}

TEST(DMGifParse, AcceptanceFromMemory)
{
    DMGifParse gif;
    EXPECT_FALSE(gif.LoadFromMemory(nullptr, 500));

    Bytes at381 = Padded(GifBuilder().Header().Image(), 381);
    Bytes at380 = Padded(GifBuilder().Header().Image(), 380);
    ASSERT_EQ(381u, at381.size());
    ASSERT_EQ(380u, at380.size());
    EXPECT_TRUE(gif.LoadFromMemory(at381.data(), 381));
    EXPECT_EQ(1, gif.m_nFrameCount);
    EXPECT_FALSE(gif.LoadFromMemory(at380.data(), 380)) << "380 bytes or fewer are refused";
    EXPECT_FALSE(gif.LoadFromMemory(at381.data(), 380)) << "the length counts, not the data";
    EXPECT_EQ(0, gif.GetCount());

    Bytes old = Padded(GifBuilder().Header("GIF87a").Image());
    EXPECT_FALSE(gif.LoadFromMemory(old.data(), (int)old.size()));
}

TEST(DMGifParse, ScreenDescriptorAndFrames)
{
    Bytes data = Padded(GifBuilder()
                            .Header()
                            .Control(12, 0x08 | 0x02 | 0x01, 9)   // disposal 2, user input, transparent
                            .Image(3, 4)
                            .Image(5, 6)   // no control block of its own
                            .Control(0, 0x1C)   // disposal 7
                            .Image());
    DMGifParse gif;
    ASSERT_TRUE(gif.LoadFromMemory(data.data(), (int)data.size()));
    EXPECT_EQ(1, gif.m_wWidth);
    EXPECT_EQ(1, gif.m_wHeight);
    EXPECT_TRUE(gif.m_bGlobalColorTable);
    EXPECT_EQ(2, gif.m_nGlobalColorTableSize);
    EXPECT_EQ(1, gif.m_nColorResolution);
    EXPECT_FALSE(gif.m_bLoopFound);
    ASSERT_EQ(3, gif.m_nFrameCount);

    GIFFRAME* f0 = gif.GetFrame(0);
    ASSERT_TRUE(f0);
    EXPECT_EQ(3, f0->wLeft);
    EXPECT_EQ(4, f0->wTop);
    EXPECT_EQ(1, f0->wWidth);
    EXPECT_EQ(1, f0->wHeight);
    EXPECT_TRUE(f0->Ctrl.bPresent);
    EXPECT_EQ(12, f0->Ctrl.wDelay);
    EXPECT_EQ(2, f0->Ctrl.byDisposal);
    EXPECT_TRUE(f0->Ctrl.bUserInput);
    EXPECT_TRUE(f0->Ctrl.bTransparent);
    EXPECT_EQ(9, f0->Ctrl.byTransparentIndex);

    GIFFRAME* f1 = gif.GetFrame(1);
    ASSERT_TRUE(f1);
    EXPECT_EQ(5, f1->wLeft);
    EXPECT_FALSE(f1->Ctrl.bPresent) << "a control block applies to one image only";
    EXPECT_EQ(0, f1->Ctrl.wDelay);

    GIFFRAME* f2 = gif.GetFrame(2);
    ASSERT_TRUE(f2);
    EXPECT_EQ(7, f2->Ctrl.byDisposal);
    EXPECT_FALSE(f2->Ctrl.bUserInput);
    EXPECT_EQ(nullptr, gif.GetFrame(3));
}

TEST(DMGifParse, LoopBlockFirstOneCounts)
{
    Bytes data = Padded(GifBuilder().Header().Netscape(513).Image().Netscape(7).Image());
    DMGifParse gif;
    ASSERT_TRUE(gif.LoadFromMemory(data.data(), (int)data.size()));
    EXPECT_TRUE(gif.m_bLoopFound);
    EXPECT_EQ(513, gif.m_nLoopCount);
    EXPECT_EQ(2, gif.m_nFrameCount);

    // Another application block is skipped whole.
    Bytes other = GifBuilder().Header().Raw({0x21, 0xFF, 0x0B, 'X', 'M', 'P', ' ', 'D', 'a', 't', 'a', 'X', 'M',
                                             'P', 0x02, 0x01, 0x02, 0x00})
                      .Image()
                      .PadTo(400)
                      .Trailer()
                      .Data();
    ASSERT_TRUE(gif.LoadFromMemory(other.data(), (int)other.size()));
    EXPECT_FALSE(gif.m_bLoopFound);
    EXPECT_EQ(1, gif.m_nFrameCount);
}

TEST(DMGifParse, UnknownIntroducerFailsTheWalk)
{
    Bytes data = Padded(GifBuilder().Header().Image().Raw({0x99}).Image());
    DMGifParse gif;
    EXPECT_FALSE(gif.LoadFromMemory(data.data(), (int)data.size()));
    EXPECT_EQ(0, gif.m_nFrameCount);

    // Stray zero bytes and an unknown extension label are passed over.
    Bytes odd = Padded(GifBuilder().Header().Raw({0x00, 0x00}).Image().Raw({0x21, 0x42}).Image());
    EXPECT_TRUE(gif.LoadFromMemory(odd.data(), (int)odd.size()));
    EXPECT_EQ(2, gif.m_nFrameCount);
}

// Every prefix of an image: the walk stays inside the data (the byte after the last one is
// inaccessible), keeps only complete images, and a file cut at the same place walks the same.
TEST(DMGifParse, TruncatedDataIsNotReadPastItsEnd)
{
    Bytes full = GifBuilder()
                     .Header()
                     .Netscape(5)
                     .Control(3)
                     .Image()
                     .Comment(300)
                     .Control(4)
                     .Image()
                     .Image()
                     .Trailer()
                     .Data();
    ASSERT_GT(full.size(), 381u);
    DMGifParse whole;
    ASSERT_TRUE(whole.LoadFromMemory(full.data(), (int)full.size()));
    ASSERT_EQ(3, whole.m_nFrameCount);

    std::wstring path = TempFile(L"cut.gif");
    int lastFrames = 0;
    for (size_t len = 1; len <= full.size(); ++len) {
        SCOPED_TRACE(len);
        GuardedCopy copy(full, len);
        ASSERT_TRUE(copy.Data());
        DMGifParse mem;
        bool ok = mem.LoadFromMemory(copy.Data(), (int)len);
        EXPECT_EQ(len > 380, ok);
        int frames = mem.GetCount();
        EXPECT_GE(frames, lastFrames) << "a longer prefix never loses a frame";
        EXPECT_LE(frames, 3);
        lastFrames = frames;

        ASSERT_TRUE(WriteAll(path, Bytes(full.begin(), full.begin() + len)));
        DMGifParse file;
        bool fileOk = file.LoadFromFile(path.c_str());
        // A file needs only the signature, the screen descriptor and the colour table.
        EXPECT_EQ(len >= 19, fileOk);
        EXPECT_EQ(len > 380 ? frames : file.GetCount(), file.GetCount());
        if (len > 380) {
            EXPECT_EQ(mem.m_bLoopFound, file.m_bLoopFound);
            for (int i = 0; i < frames; ++i)
                EXPECT_EQ(mem.GetFrame(i)->Ctrl.wDelay, file.GetFrame(i)->Ctrl.wDelay);
        }
    }
    EXPECT_EQ(3, lastFrames);
    DeleteFileW(path.c_str());

    // An image cut inside its data is dropped; the one before it stays with its control block.
    const size_t cut = full.size() - 1 - 15 + 12;   // inside the last image's data
    DMGifParse part;
    ASSERT_TRUE(part.LoadFromMemory(full.data(), (int)cut));
    EXPECT_EQ(2, part.m_nFrameCount);
    EXPECT_EQ(4, part.GetFrame(1)->Ctrl.wDelay);
    EXPECT_TRUE(part.m_bLoopFound);
    EXPECT_EQ(5, part.m_nLoopCount);
}

TEST(DMGifParse, FileAcceptance)
{
    DMGifParse gif;
    EXPECT_FALSE(gif.LoadFromFile(nullptr));
    EXPECT_FALSE(gif.LoadFromFile(L"Z:\\no\\such\\file.gif"));
    std::wstring path = TempFile(L"small.gif");
    // Files have no size threshold.
    ASSERT_TRUE(WriteAll(path, GifBuilder().Header().Netscape(2).Control(9).Image().Trailer().Data()));
    ASSERT_TRUE(gif.LoadFromFile(path.c_str()));
    EXPECT_EQ(1, gif.m_nFrameCount);
    EXPECT_EQ(2, gif.m_nLoopCount);
    EXPECT_EQ(9, gif.GetFrame(0)->Ctrl.wDelay);
    ASSERT_TRUE(WriteAll(path, GifBuilder().Header("GIF87a").Image().Trailer().Data()));
    EXPECT_FALSE(gif.LoadFromFile(path.c_str()));
    DeleteFileW(path.c_str());
}

} // namespace
