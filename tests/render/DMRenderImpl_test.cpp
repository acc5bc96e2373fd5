// The render factory and the pen, brush and font it makes: identity, null outputs, what each
// object keeps and what reaches GDI, and the GDI handle each object owns until its final
// release.
#include <gtest/gtest.h>

#include "DMBrushImpl.h"
#include "DMFontImpl.h"
#include "DMPenImpl.h"
#include "DMRegionImpl.h"
#include "DMRenderImpl.h"
#include "IDMCanvas.h"

using namespace DM;

namespace {

class RenderTest : public ::testing::Test
{
protected:
    // Never released to 0: the objects it makes do not keep it.
    DMRenderImpl render;
};

TEST_F(RenderTest, Identity)
{
    EXPECT_STREQ(L"DMRenderImpl", render.GetClassName());
    EXPECT_EQ(REGTYPE_RENDER, render.GetRegType());
    // Both the class name and the interface name are accepted, in any case.
    EXPECT_TRUE(render.IsClass(L"dmrenderimpl"));
    EXPECT_TRUE(render.IsClass(L"IDMRENDER"));
    EXPECT_FALSE(render.IsClass(L"DMImgDecoderImpl"));
    EXPECT_FALSE(render.IsClass(nullptr));
    // The factory has no attributes: everything goes to the base default, which declines.
    EXPECT_EQ(DM_ECODE_FAIL, render.SetAttribute(L"anything", L"1", true));
}

TEST_F(RenderTest, NullOutputsCreateNothing)
{
    IDMBitmap* bitmap = nullptr;
    // A real bitmap, so that CreateBitmapBrush with a null output below can fail only because of
    // the output.
    ASSERT_EQ(DM_ECODE_OK, render.CreateBitmap(&bitmap));
    EXPECT_EQ(DM_ECODE_FAIL, render.CreateBitmap(nullptr));
    // A null description is allowed in itself, as ObjectTypes shows, so it is the null output that
    // is refused here.
    EXPECT_EQ(DM_ECODE_FAIL, render.CreateFont(nullptr, nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, render.CreateRegion(nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, render.CreatePen(0xFF000000, PS_SOLID, 1, nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, render.CreateSolidBrush(0xFF000000, nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, render.CreateBitmapBrush(bitmap, nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, render.CreateCanvas(4, 4, nullptr));

    // A marker that is never dereferenced: a failed create must leave the caller's pointer as it
    // was, neither cleared nor set.
    IDMBrush* brush = reinterpret_cast<IDMBrush*>(0x1);
    EXPECT_EQ(DM_ECODE_FAIL, render.CreateBitmapBrush(nullptr, &brush));
    EXPECT_EQ(reinterpret_cast<IDMBrush*>(0x1), brush);
    bitmap->Release();
}

TEST_F(RenderTest, ObjectTypes)
{
    IDMPen* pen = nullptr;
    IDMBrush* brush = nullptr;
    IDMBitmap* bitmap = nullptr;
    IDMFont* font = nullptr;
    IDMRegion* region = nullptr;
    IDMCanvas* canvas = nullptr;
    ASSERT_EQ(DM_ECODE_OK, render.CreatePen(0xFF000000, PS_SOLID, 1, &pen));
    ASSERT_EQ(DM_ECODE_OK, render.CreateSolidBrush(0xFF000000, &brush));
    ASSERT_EQ(DM_ECODE_OK, render.CreateBitmap(&bitmap));
    ASSERT_EQ(DM_ECODE_OK, render.CreateFont(nullptr, &font));
    ASSERT_EQ(DM_ECODE_OK, render.CreateRegion(&region));
    // 0 x 0 is a canvas too: no pixels, a DC that still measures text.
    ASSERT_EQ(DM_ECODE_OK, render.CreateCanvas(0, 0, &canvas));
    ASSERT_TRUE(canvas);

    // The two arrays run in parallel, so an object added to one needs its type at the same place
    // in the other.
    IDMMetaFile* objects[] = {pen, brush, bitmap, font, region, canvas};
    const int types[] = {DMF_PEN, DMF_BRUSH, DMF_BITMAP, DMF_FONT, DMF_REGION, DMF_CANVAS};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(types[i], objects[i]->GetObjectType());
        EXPECT_EQ(1, objects[i]->GetRefCount()) << "the caller holds the only reference";
    }
    for (IDMMetaFile* o : objects)
        o->Release();
}

TEST_F(RenderTest, PenKeepsItsAlphaAndGdiGetsTheColourWithout)
{
    IDMPen* pen = nullptr;
    ASSERT_EQ(DM_ECODE_OK, render.CreatePen(0x80FF0000, PS_DASH, 3, &pen));
    EXPECT_EQ(0x80FF0000u, pen->GetColor().ToDWORD());
    EXPECT_EQ(PS_DASH, pen->GetStyle());
    EXPECT_EQ(3, pen->GetWidth());

    LOGPEN lp = {};
    // GetObjectW returns the number of bytes it copied, so this also proves that the handle is a
    // live pen. The stored colour is ARGB, 0x80FF0000, while a COLORREF has no alpha and keeps red
    // in its lowest byte.
    ASSERT_EQ((int)sizeof(lp), GetObjectW(pen->GetPen(), sizeof(lp), &lp));
    EXPECT_EQ(RGB(255, 0, 0), lp.lopnColor);
    EXPECT_EQ((UINT)PS_DASH, lp.lopnStyle);

    // The setters change what the canvas reads; the GDI pen stays as made.
    HPEN before = pen->GetPen();
    EXPECT_EQ(DM_ECODE_OK, pen->SetWidth(5));
    EXPECT_EQ(DM_ECODE_OK, pen->SetColor(0x2000FF00));
    EXPECT_EQ(5, pen->GetWidth());
    EXPECT_EQ(0x2000FF00u, pen->GetColor().ToDWORD());
    EXPECT_EQ(before, pen->GetPen());
    pen->Release();
}

TEST_F(RenderTest, SolidAndPatternBrushes)
{
    IDMBrush* solid = nullptr;
    ASSERT_EQ(DM_ECODE_OK, render.CreateSolidBrush(0x4010A0F0, &solid));
    // The cast is unchecked and relies on the factory making a DMBrushImpl for both kinds of
    // brush.
    DMBrushImpl* s = static_cast<DMBrushImpl*>(solid);
    EXPECT_FALSE(s->IsBitmapBrush());
    EXPECT_EQ(0x4010A0F0u, s->GetColor().ToDWORD());
    LOGBRUSH lb = {};
    ASSERT_NE(0, GetObjectW(s->GetBrush(), sizeof(lb), &lb));
    EXPECT_EQ((UINT)BS_SOLID, lb.lbStyle);
    // 0x4010A0F0 splits into alpha 0x40, red 0x10, green 0xA0 and blue 0xF0; GDI gets the last
    // three.
    EXPECT_EQ(RGB(0x10, 0xA0, 0xF0), lb.lbColor);

    IDMBitmap* bitmap = nullptr;
    ASSERT_EQ(DM_ECODE_OK, render.CreateBitmap(&bitmap));
    // CreateBitmap only makes the object. Init gives it the 8 x 8 pixels that the pattern is made
    // from, so it has to come first.
    ASSERT_EQ(DM_ECODE_OK, bitmap->Init(8, 8, nullptr));
    IDMBrush* pattern = nullptr;
    ASSERT_EQ(DM_ECODE_OK, render.CreateBitmapBrush(bitmap, &pattern));
    DMBrushImpl* p = static_cast<DMBrushImpl*>(pattern);
    EXPECT_TRUE(p->IsBitmapBrush());
    // A pattern brush has no colour of its own and reports opaque black, so ask IsBitmapBrush
    // before using the colour.
    EXPECT_EQ(0xFF000000u, p->GetColor().ToDWORD());
    // GDI copied the pattern: the brush outlives the bitmap.
    bitmap->Release();
    ASSERT_NE(0, GetObjectW(p->GetBrush(), sizeof(lb), &lb));
    EXPECT_EQ((UINT)BS_PATTERN, lb.lbStyle);
    EXPECT_EQ(1, pattern->GetRefCount());
    pattern->Release();
    solid->Release();
}

TEST_F(RenderTest, FontForcesClearTypeAndKeepsTheDescription)
{
    LOGFONTW lf = {};
    lf.lfHeight = -13;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 0;
    // Any value but 0 counts as set, so 7 has to read as struck out.
    lf.lfStrikeOut = 7;
    // Starts at 0 so that the ClearType quality found below can only come from the font object.
    lf.lfQuality = 0;
    wcscpy(lf.lfFaceName, L"Tahoma");
    IDMFont* font = nullptr;
    ASSERT_EQ(DM_ECODE_OK, render.CreateFont(&lf, &font));
    EXPECT_EQ(CLEARTYPE_QUALITY, font->GetLogFont()->lfQuality);
    EXPECT_EQ(-13, font->GetLogFont()->lfHeight);
    EXPECT_EQ(FW_BOLD, font->GetLogFont()->lfWeight);
    EXPECT_STREQ(L"Tahoma", font->GetFaceName());
    EXPECT_TRUE(font->IsItalic());
    EXPECT_FALSE(font->IsUnderline());
    EXPECT_TRUE(font->IsStrikeOut());
    EXPECT_EQ(0, lf.lfQuality) << "the caller's description is not touched";

    // The GDI font is made from the stored copy.
    HFONT h = static_cast<DMFontImpl*>(font)->GetFont();
    LOGFONTW got = {};
    ASSERT_NE(0, GetObjectW(h, sizeof(got), &got));
    // Read back from the GDI handle, since a change made only to the stored description would not
    // affect drawn text.
    EXPECT_EQ(CLEARTYPE_QUALITY, got.lfQuality);
    EXPECT_EQ(-13, got.lfHeight);
    font->Release();

    IDMFont* none = nullptr;
    // Without a description the call still succeeds, but the object has no GDI font and an
    // all-zero description, in which not even the quality is forced. Callers have to expect a null
    // handle from GetFont.
    ASSERT_EQ(DM_ECODE_OK, render.CreateFont(nullptr, &none));
    EXPECT_EQ(nullptr, static_cast<DMFontImpl*>(none)->GetFont());
    EXPECT_STREQ(L"", none->GetFaceName());
    EXPECT_EQ(0, none->GetLogFont()->lfQuality);
    EXPECT_EQ(0, none->GetLogFont()->lfHeight);
    none->Release();
}

// Each object owns its GDI handle: it survives every release but the last, which deletes it.
TEST_F(RenderTest, EachObjectDeletesItsHandleAtTheFinalRelease)
{
    struct Case
    {
        const char* what;
        IDMMetaFile* object;
        HGDIOBJ handle;
        DWORD gdiType;
    };
    IDMPen* pen = nullptr;
    IDMBrush* solid = nullptr;
    IDMBrush* pattern = nullptr;
    IDMFont* font = nullptr;
    IDMRegion* region = nullptr;
    IDMBitmap* bitmap = nullptr;
    LOGFONTW lf = {};
    lf.lfHeight = 12;
    ASSERT_EQ(DM_ECODE_OK, render.CreatePen(0xFF000000, PS_SOLID, 1, &pen));
    ASSERT_EQ(DM_ECODE_OK, render.CreateSolidBrush(0xFF00FF00, &solid));
    ASSERT_EQ(DM_ECODE_OK, render.CreateFont(&lf, &font));
    ASSERT_EQ(DM_ECODE_OK, render.CreateRegion(&region));
    ASSERT_EQ(DM_ECODE_OK, render.CreateBitmap(&bitmap));
    // Has to come before the pattern brush is made, and it also gives the bitmap the handle that
    // the table below reads.
    ASSERT_EQ(DM_ECODE_OK, bitmap->Init(4, 4, nullptr));
    ASSERT_EQ(DM_ECODE_OK, render.CreateBitmapBrush(bitmap, &pattern));

    // The handles are read while the objects live, because each object is gone by the time its
    // handle is checked for the last time.
    Case cases[] = {
        {"pen", pen, pen->GetPen(), OBJ_PEN},
        {"solid brush", solid, static_cast<DMBrushImpl*>(solid)->GetBrush(), OBJ_BRUSH},
        {"pattern brush", pattern, static_cast<DMBrushImpl*>(pattern)->GetBrush(), OBJ_BRUSH},
        {"font", font, static_cast<DMFontImpl*>(font)->GetFont(), OBJ_FONT},
        {"region", region, static_cast<DMRegionImpl*>(region)->GetRegion(), OBJ_REGION},
        {"bitmap", bitmap, bitmap->GetBitmap(), OBJ_BITMAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.handle);
        EXPECT_EQ(c.gdiType, GetObjectType(c.handle));
        // The count goes 1, 2, 1, 0. The loop uses up the test's own references, so none of the
        // six pointers may be used after it.
        EXPECT_EQ(2, c.object->AddRef());
        EXPECT_EQ(1, c.object->Release());
        EXPECT_EQ(c.gdiType, GetObjectType(c.handle)) << "still owned";
        EXPECT_EQ(0, c.object->Release());
        // GetObjectType answers 0 for a handle that is no longer valid. It is asked right after
        // the release, before another GDI object could be given the same handle.
        EXPECT_EQ(0u, GetObjectType(c.handle)) << "deleted with the object";
    }
}

} // namespace

#include "DMApp.h"

namespace {

// Registered and named the render default, the factory is made through the registry.
TEST(DMRenderImplRegistered, IsTheRenderDefault)
{
    DMApp app(GetModuleHandleW(nullptr));
    DMRegHelperT<DMRenderImpl> reg;
    // Registered before it is named the default, so that the name "DMRenderImpl" refers to a class
    // the app knows.
    app.Register(reg, true);
    app.SetDefaultClass(L"DMRenderImpl", REGTYPE_RENDER);
    DMBase* obj = nullptr;
    ASSERT_EQ(DM_ECODE_OK, app.GetDefaultObject(&obj, REGTYPE_RENDER));
    ASSERT_TRUE(obj);
    // GetDefaultObject hands out a plain DMBase. This check is fatal because the static_cast below
    // does not test the type itself.
    ASSERT_TRUE(obj->IsClass(L"IDMRender"));
    IDMPen* pen = nullptr;
    EXPECT_EQ(DM_ECODE_OK, static_cast<IDMRender*>(obj)->CreatePen(0xFF000000, PS_SOLID, 1, &pen));
    ASSERT_TRUE(pen);
    // The caller owns both the pen and the factory and releases them while the app still exists.
    pen->Release();
    obj->Release();
}

} // namespace
