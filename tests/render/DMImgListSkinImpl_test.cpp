// The "imglist" and "img9" skins over the images of the skin test pack (make-skin-fixtures.sh):
// "src" forms and failures, state sizes, drawing a chosen state (checked on the canvas's own
// pixels), tiling, nine-grids, the refused state counts, ids, bitmaps and refreshes.
#include "SkinTestApp.h"

#include "DMImg9SkinImpl.h"
#include "DMImgListSkinImpl.h"

using namespace DM;
using namespace skintest;

namespace {

// Adds nothing to SkinApp; TEST_F takes the name of its fixture class as the suite name, so the
// tests below run as "Skin.…".
class Skin : public SkinApp
{
};

// Returns a marker text instead of failing when the cast does not succeed, so a skin of another
// class shows up as a readable mismatch in the caller's EXPECT_EQ. The source is copied into a
// wstring, so the result does not depend on the skin's own buffer.
std::wstring Source(IDMSkin* skin)
{
    DMImgListSkinImpl* impl = dynamic_cast<DMImgListSkinImpl*>(skin);
    return impl ? std::wstring(impl->GetSource()) : L"<not an imglist>";
}

SIZE StateSize(IDMSkin* skin)
{
    // The size starts at -1, which no caller expects, so a call that writes nothing cannot pass by
    // chance. The check is an EXPECT because gtest allows ASSERT only in functions that return
    // void.
    SIZE size = {-1, -1};
    EXPECT_EQ(DM_ECODE_OK, skin->GetStateSize(&size));
    return size;
}

} // namespace

TEST_F(Skin, SourceFormsReadTheSameItemAndSplitAtTheLastColon)
{
    // "stored" is what GetSource answers after the load and "asked" is what the pack was asked
    // for. A source without a colon gets the type "PNG" in front, so "btn_ok" becomes "PNG:btn_ok"
    // in both, while a type that is given keeps its spelling, as "png:BTN_OK" does.
    struct Case {
        const wchar_t* src;
        const wchar_t* stored;
        const wchar_t* asked;
    } cases[] = {
        {L"PNG:btn_ok", L"PNG:btn_ok", L"PNG:btn_ok"},
        {L"btn_ok", L"PNG:btn_ok", L"PNG:btn_ok"},
        {L"png:BTN_OK", L"png:BTN_OK", L"png:BTN_OK"},
        {L"img:x:c", L"img:x:c", L"img:x:c"},  // the type keeps the first colon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.src));
        // The pack logs every request, so the log is emptied before each skin to make the count
        // below cover this one load only.
        pack->asked.clear();
        std::wstring xml = std::wstring(L"<imglist id=\"a\" src=\"") + c.src + L"\"/>";
        DMSmartPtrT<IDMSkin> skin = MakeSkin(xml.c_str());
        ASSERT_FALSE(skin.isNull());
        EXPECT_EQ(0, skin->IsEmpty());
        EXPECT_EQ(c.stored, Source(skin));
        // Fatal because the next line reads element 0. Exactly one entry also means that setting
        // "src" loads the image once.
        ASSERT_EQ(1u, pack->asked.size());
        EXPECT_EQ(c.asked, pack->asked[0]);
    }
    // "img:x:c" is the 2 x 1 image, "btn_ok" the 240 x 21 strip.
    DMSmartPtrT<IDMSkin> colon = MakeSkin(L"<imglist src=\"img:x:c\"/>");
    // With no "states" the skin has one state as wide as the image, so the width alone tells which
    // image was loaded: 2 here, where the strip would give 240.
    EXPECT_EQ(2, StateSize(colon).cx);
}

TEST_F(Skin, MissingOrUndecodableImageLeavesTheSkinEmpty)
{
    // Three ways to fail: an item the pack does not have, an item whose bytes do not decode, and a
    // type it does not know. In each case a skin object is still made, and it is the skin's own
    // calls that report the missing image.
    for (const wchar_t* xml : {L"<imglist id=\"a\" src=\"PNG:nosuch\" states=\"3\"/>",
                               L"<imglist id=\"a\" src=\"PNG:broken\" states=\"3\"/>",
                               L"<imglist id=\"a\" src=\"nosuchtype:strip3\" states=\"3\"/>"}) {
        SCOPED_TRACE(Utf8(xml));
        DMSmartPtrT<IDMSkin> skin = MakeSkin(xml);
        ASSERT_FALSE(skin.isNull());
        EXPECT_EQ(1, skin->IsEmpty());
        SIZE size = {7, 7};
        EXPECT_EQ(DM_ECODE_FAIL, skin->GetStateSize(&size));
        IDMBitmap* bitmap = reinterpret_cast<IDMBitmap*>(1);
        EXPECT_EQ(DM_ECODE_FAIL, skin->GetBitmap(&bitmap));
        DMSmartPtrT<IDMCanvas> canvas = MakeCanvas(4, 4);
        RECT rc = {0, 0, 4, 4};
        EXPECT_EQ(DM_ECODE_FAIL, skin->Draw(canvas, &rc, 0));
        // AllPixelsAre answers an empty text when every pixel matches. A new canvas is all 0, so
        // this shows that the refused draw left no mark.
        EXPECT_EQ("", AllPixelsAre(canvas, 0));
    }
    // The answer of "src" itself, and the source stored all the same.
    DMImgListSkinImpl skin;
    // Set directly on an object, because MakeSkin returns only the skin and not what the single
    // attribute answered.
    EXPECT_EQ(DM_ECODE_FAIL, skin.SetAttribute(L"src", L"nosuch", false));
    EXPECT_STREQ(L"PNG:nosuch", skin.GetSource());
    // Attribute names match in any case. This good load also gives the skin an image, which the
    // failing load after it must not throw away.
    EXPECT_EQ(DM_ECODE_OK, skin.SetAttribute(L"SRC", L"PNG:strip3", false));
    // A failed load keeps the image it had.
    EXPECT_EQ(DM_ECODE_FAIL, skin.SetAttribute(L"src", L"PNG:broken", false));
    // The image is still strip3 although the stored source now names the broken item, so after a
    // failed load GetSource does not tell which image is drawn.
    EXPECT_EQ(0, skin.IsEmpty());
    EXPECT_STREQ(L"PNG:broken", skin.GetSource());
}

TEST_F(Skin, StateSizesTruncate)
{
    // The side along the strip is divided by the state count and the fraction dropped; the other
    // side stays whole. strip3v is 2 x 6: with bvert each state is 6 / 3 = 2 high, without it 2 /
    // 3 = 0 wide. The count may be written in hex, as "0x3" shows.
    struct Case {
        const wchar_t* xml;
        int cx, cy;
    } cases[] = {
        {L"<imglist src=\"btn_ok\" states=\"3\"/>", 80, 21},
        {L"<imglist src=\"btn_ok\"/>", 240, 21},
        {L"<imglist src=\"strip3v\" states=\"3\" bvert=\"1\"/>", 2, 2},
        {L"<imglist src=\"strip3v\" states=\"3\"/>", 0, 6},  // read as horizontal
        {L"<imglist src=\"odd\" states=\"3\"/>", 3, 2},       // 10 / 3
        {L"<imglist src=\"odd\" states=\"0x3\"/>", 3, 2},
        {L"<img9 src=\"nine\" states=\"2\" margin=\"2,2,2,2\"/>", 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.xml));
        DMSmartPtrT<IDMSkin> skin = MakeSkin(c.xml);
        ASSERT_FALSE(skin.isNull());
        SIZE size = StateSize(skin);
        EXPECT_EQ(c.cx, size.cx);
        EXPECT_EQ(c.cy, size.cy);
    }
}

TEST_F(Skin, StateCountsBelowOneAreRefused)
{
    DMSmartPtrT<IDMSkin> skin = MakeSkin(L"<imglist src=\"strip3\" states=\"3\"/>");
    for (const wchar_t* value : {L"0", L"-2", L"abc", L""}) {
        // A refused count still answers DM_ECODE_OK, so the return code cannot tell a caller
        // whether the value was taken; only GetStates can.
        EXPECT_EQ(DM_ECODE_OK, skin->SetAttribute(L"states", value, false));
        // Starts at 0 so that the 3 below can only come from GetStates.
        int states = 0;
        EXPECT_EQ(DM_ECODE_OK, skin->GetStates(&states));
        EXPECT_EQ(3, states) << Utf8(value);
    }
    // The strip is 12 wide, so 12 / 3 = 4 shows that the size calculation still uses the old
    // count. A count of 0 let through would make this a division by zero.
    EXPECT_EQ(4, StateSize(skin).cx);
    // A skin that starts with a refused count keeps one state.
    DMSmartPtrT<IDMSkin> fresh = MakeSkin(L"<imglist src=\"strip3\" states=\"0\"/>");
    EXPECT_EQ(12, StateSize(fresh).cx);
}

TEST_F(Skin, DrawsTheChosenStateOfAStrip)
{
    struct Case {
        const wchar_t* xml;
        int state;
        DWORD colour;
    } cases[] = {
        {L"<imglist src=\"strip3\" states=\"3\"/>", 0, kRed},
        {L"<imglist src=\"strip3\" states=\"3\"/>", 1, kLime},
        {L"<imglist src=\"strip3\" states=\"3\"/>", 2, kBlue},
        {L"<imglist src=\"strip3v\" states=\"3\" bvert=\"1\"/>", 1, kLime},
        {L"<imglist src=\"strip3v\" states=\"3\" bvert=\"1\"/>", 2, kBlue},
        // the white column beyond the last whole state is never drawn, even stretched
        {L"<imglist src=\"odd\" states=\"3\"/>", 2, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.xml) + " state " + std::to_string(c.state));
        DMSmartPtrT<IDMSkin> skin = MakeSkin(c.xml);
        // The canvas is larger than any state drawn here, so the state has to be stretched over
        // it. Since each state is one flat colour, a single pixel taken from a neighbouring state
        // would make the check below fail. For "odd", state 2 covers the columns 6 to 8 of 10.
        DMSmartPtrT<IDMCanvas> canvas = MakeCanvas(9, 6);
        RECT rc = {0, 0, 9, 6};
        EXPECT_EQ(DM_ECODE_OK, skin->Draw(canvas, &rc, c.state));
        EXPECT_EQ("", AllPixelsAre(canvas, c.colour));
    }
}

TEST_F(Skin, RefusesStatesOutsideTheStripAndMissingArguments)
{
    DMSmartPtrT<IDMSkin> skin = MakeSkin(L"<imglist src=\"strip3\" states=\"3\"/>");
    DMSmartPtrT<IDMCanvas> canvas = MakeCanvas(4, 2);
    RECT rc = {0, 0, 4, 2};
    // With three states the last index is 2, so 3 is the first one refused. INT_MIN would overflow
    // an int if it were multiplied by the state width before the range check.
    for (int state : {3, 4, -1, INT_MIN})
        EXPECT_EQ(DM_ECODE_FAIL, skin->Draw(canvas, &rc, state)) << state;
    EXPECT_EQ(DM_ECODE_FAIL, skin->Draw(nullptr, &rc, 0));
    EXPECT_EQ(DM_ECODE_FAIL, skin->Draw(canvas, nullptr, 0));
    // Checked after all the refused draws together: none of them may have painted anything.
    EXPECT_EQ("", AllPixelsAre(canvas, 0));
    EXPECT_EQ(DM_ECODE_FAIL, skin->GetStateSize(nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, skin->GetBitmap(nullptr));
}

TEST_F(Skin, AlphaReachesTheCanvas)
{
    DMSmartPtrT<IDMSkin> skin = MakeSkin(L"<imglist src=\"strip3\" states=\"3\"/>");
    DMSmartPtrT<IDMCanvas> canvas = MakeCanvas(4, 2);
    RECT rc = {0, 0, 4, 2};
    EXPECT_EQ(DM_ECODE_OK, skin->Draw(canvas, &rc, 0, 0x80));
    // Opaque red drawn at alpha 0x80 on an empty canvas. The canvas holds premultiplied pixels, so
    // red is scaled along with alpha: 0xFF x 0x80 / 0xFF = 0x80, which gives 0x80800000 and not
    // 0x80FF0000.
    EXPECT_EQ("", AllPixelsAre(canvas, 0x80800000));
}

TEST_F(Skin, TileRepeatsTheStateWhereStretchWidensIt)
{
    // The image is one red and one blue column, drawn into a row 6 wide: tiling gives three copies
    // side by side, stretching makes each column three pixels wide.
    DMSmartPtrT<IDMSkin> tiled = MakeSkin(L"<imglist src=\"tile\" btitle=\"1\"/>");
    DMSmartPtrT<IDMSkin> stretched = MakeSkin(L"<imglist src=\"tile\"/>");
    DMSmartPtrT<IDMCanvas> a = MakeCanvas(6, 1);
    DMSmartPtrT<IDMCanvas> b = MakeCanvas(6, 1);
    RECT rc = {0, 0, 6, 1};
    ASSERT_EQ(DM_ECODE_OK, tiled->Draw(a, &rc, 0));
    ASSERT_EQ(DM_ECODE_OK, stretched->Draw(b, &rc, 0));
    const DWORD tiledRow[6] = {kRed, kBlue, kRed, kBlue, kRed, kBlue};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(tiledRow[x], Px(a, x, 0)) << x;
    // Only the outer columns are compared. Columns 2 and 3 lie where red meets blue and are left
    // unchecked.
    EXPECT_EQ(kRed, Px(b, 0, 0));
    EXPECT_EQ(kRed, Px(b, 1, 0));
    EXPECT_EQ(kBlue, Px(b, 4, 0));
    EXPECT_EQ(kBlue, Px(b, 5, 0));
}

TEST_F(Skin, NineGridKeepsTheCornersOfTheChosenState)
{
    // Each state is 6 x 6, so margins of 2 leave a centre of 2 x 2 between the corners and edges.
    DMSmartPtrT<IDMSkin> skin = MakeSkin(L"<img9 src=\"nine\" states=\"2\" margin=\"2,2,2,2\"/>");
    ASSERT_FALSE(skin.isNull());
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        DMSmartPtrT<IDMCanvas> canvas = MakeCanvas(20, 16);
        RECT rc = {0, 0, 20, 16};
        ASSERT_EQ(DM_ECODE_OK, skin->Draw(canvas, &rc, state));
        // 2 x 2 corners, unscaled
        for (int d = 0; d < 2; ++d) {
            // The corners stay 2 x 2 at any destination size, so on a 20 x 16 canvas the right
            // ones start at 20 - 2 = 18 and the lower ones at 16 - 2 = 14.
            EXPECT_EQ(kRed, Px(canvas, d, d));
            EXPECT_EQ(kLime, Px(canvas, 18 + d, d));
            EXPECT_EQ(kBlue, Px(canvas, d, 14 + d));
            EXPECT_EQ(kYellow, Px(canvas, 18 + d, 14 + d));
        }
        // The edges fill what lies between the corners. These four points are at the ends of the
        // top, left and right edges, directly beside a corner, where a margin off by one would
        // show the corner's colour instead.
        EXPECT_EQ(kGray, Px(canvas, 2, 0));
        EXPECT_EQ(kGray, Px(canvas, 17, 1));
        EXPECT_EQ(kGray, Px(canvas, 0, 2));
        EXPECT_EQ(kGray, Px(canvas, 19, 13));
        // the centre grows with the destination
        DWORD centre = state == 0 ? kBlack : kMagenta;
        // Corners and edges look the same in both states, so only the centre proves that the asked
        // state was drawn. It covers x 2 to 17 and y 2 to 13, and the samples lie well inside it.
        EXPECT_EQ(centre, Px(canvas, 6, 5));
        EXPECT_EQ(centre, Px(canvas, 10, 8));
        EXPECT_EQ(centre, Px(canvas, 13, 10));
    }
    EXPECT_EQ(DM_ECODE_FAIL, skin->Draw(MakeCanvas(4, 4), nullptr, 0));
    DMSmartPtrT<IDMCanvas> canvas = MakeCanvas(4, 4);
    RECT rc = {0, 0, 4, 4};
    // Two states, so 2 is the first index past the end; img9 keeps the same range rule as imglist.
    EXPECT_EQ(DM_ECODE_FAIL, skin->Draw(canvas, &rc, 2));
    EXPECT_EQ(DM_ECODE_FAIL, skin->Draw(canvas, &rc, -1));
}

TEST_F(Skin, ClassIdentityAndMargin)
{
    DMImgListSkinImpl imglist;
    DMImg9SkinImpl img9;
    EXPECT_STREQ(L"imglist", imglist.GetClassName());
    EXPECT_STREQ(L"img9", img9.GetClassName());
    EXPECT_EQ(REGTYPE_SKIN, imglist.GetRegType());
    EXPECT_EQ(REGTYPE_SKIN, img9.GetRegType());
    // Names are compared without regard to case, but over their full length: the name with a
    // trailing space is refused further down.
    for (const wchar_t* name : {L"imglist", L"IMGLIST", L"IDMSkin", L"idmskin"})
        EXPECT_TRUE(imglist.IsClass(name)) << Utf8(name);
    // The relation runs one way: an img9 also answers to "imglist", but an imglist does not answer
    // to "img9".
    for (const wchar_t* name : {L"img9", L"ImgList", L"IDMSKIN"})
        EXPECT_TRUE(img9.IsClass(name)) << Utf8(name);
    for (const wchar_t* name : {L"img9", L"style", L"", L"imglist "})
        EXPECT_FALSE(imglist.IsClass(name)) << Utf8(name);
    // IsClass knows the name used in the XML, not the name of the C++ class.
    EXPECT_FALSE(img9.IsClass(L"DMImg9SkinImpl"));
    EXPECT_FALSE(imglist.IsClass(nullptr));

    EXPECT_EQ(DM_ECODE_FAIL, imglist.SetAttribute(L"margin", L"1,2,3,4", false)); // not an imglist attribute
    EXPECT_EQ(DM_ECODE_FAIL, imglist.SetAttribute(L"nosuch", L"1", false));
    EXPECT_EQ(DM_ECODE_OK, img9.SetAttribute(L"MARGIN", L"350,2,810,2", false));
    // img9 takes "margin" itself and still accepts the attributes it shares with imglist, such as
    // "id".
    EXPECT_EQ(DM_ECODE_OK, img9.SetAttribute(L"id", L"x", false));
    EXPECT_EQ(DM_ECODE_FAIL, img9.SetAttribute(L"nosuch", L"1", false));
    // QueryData writes four ints in the order of the attribute's text. The fifth is a guard: it
    // has to be 77 afterwards, or more than four were written.
    int margin[5] = {-1, -1, -1, -1, 77};
    EXPECT_EQ(DM_ECODE_OK, img9.QueryData(margin, 0));
    EXPECT_EQ(350, margin[0]);
    EXPECT_EQ(2, margin[1]);
    EXPECT_EQ(810, margin[2]);
    EXPECT_EQ(2, margin[3]);
    EXPECT_EQ(77, margin[4]);
    EXPECT_EQ(DM_ECODE_FAIL, img9.QueryData(nullptr, 16));
    // NOTIMPL says that the class has no such data at all, whereas img9 answers FAIL because it
    // was given nowhere to write.
    EXPECT_EQ(DM_ECODE_NOTIMPL, imglist.QueryData(margin, 16));
}

TEST_F(Skin, GetIdNeedsRoomForTheTerminator)
{
    DMImgListSkinImpl skin;
    wchar_t buf[8];
    EXPECT_EQ(DM_ECODE_FAIL, skin.GetId(buf, 8)); // no id yet
    skin.SetAttribute(L"id", L"Btn_OK", false);
    EXPECT_EQ(DM_ECODE_FAIL, skin.GetId(nullptr, 8));
    EXPECT_EQ(DM_ECODE_FAIL, skin.GetId(buf, 0));
    EXPECT_EQ(DM_ECODE_FAIL, skin.GetId(buf, -1));
    wmemset(buf, L'#', 8);
    // "Btn_OK" has 6 characters and needs 7 with the terminator. At 6 the call is refused before
    // anything is written, which the '#' in the first place shows.
    EXPECT_EQ(DM_ECODE_SMALLBUF, skin.GetId(buf, 6));
    EXPECT_EQ(L'#', buf[0]);
    EXPECT_EQ(DM_ECODE_OK, skin.GetId(buf, 7));
    EXPECT_STREQ(L"Btn_OK", buf);  // as written: the pool lower-cases its own keys only
    wmemset(buf, L'#', 8);
    EXPECT_EQ(DM_ECODE_OK, skin.GetId(buf, 8));
    // The text and its terminator end at index 6, yet index 7 is cleared too: the rest of the
    // buffer is zeroed up to the given count, so the count must not exceed the real buffer.
    EXPECT_EQ(L'\0', buf[7]);
}

TEST_F(Skin, BitmapsInAndOut)
{
    DMSmartPtrT<IDMSkin> skin = MakeSkin(L"<imglist id=\"s\" src=\"PNG:strip3\" states=\"3\"/>");
    IDMBitmap* bitmap = nullptr;
    ASSERT_EQ(DM_ECODE_OK, skin->GetBitmap(&bitmap));
    // GetBitmap adds a reference for the caller, who has to release it; the test does so at its
    // end.
    long refs = bitmap->GetRefCount();
    EXPECT_EQ(2, refs);  // the skin's and ours
    EXPECT_EQ(12, bitmap->GetWidth());

    std::vector<BYTE> bytes = Item(L"png", L"btn_ok");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(DM_ECODE_FAIL, skin->SetBitmap(nullptr, 10, L"png"));
    EXPECT_EQ(DM_ECODE_FAIL, skin->SetBitmap(bytes.data(), 0, L"png"));
    EXPECT_EQ(DM_ECODE_FAIL, skin->SetBitmap(bytes.data(), 8, L"png")); // a cut PNG does not decode
    // After three refused calls the old image is still in use: 12 / 3 = 4.
    EXPECT_EQ(4, StateSize(skin).cx);
    EXPECT_EQ(DM_ECODE_OK, skin->SetBitmap(bytes.data(), (int)bytes.size(), L"png"));
    // The new image is cut by the state count set earlier, 240 / 3 = 80; SetBitmap replaces the
    // image and leaves "states" alone.
    EXPECT_EQ(80, StateSize(skin).cx);
    EXPECT_EQ(L"PNG:strip3", Source(skin));  // the source stays
    // the old bitmap went with the skin's reference; ours still holds it
    EXPECT_EQ(1, bitmap->GetRefCount());
    bitmap->Release();
}

TEST_F(Skin, RefreshBySourceReloadsOnlyItsOwnSource)
{
    DMSmartPtrT<IDMSkin> skin = MakeSkin(L"<imglist src=\"swap\"/>");
    DMSmartPtrT<IDMCanvas> canvas = MakeCanvas(2, 2);
    RECT rc = {0, 0, 2, 2};
    ASSERT_EQ(DM_ECODE_OK, skin->Draw(canvas, &rc, 0));
    EXPECT_EQ(kRed, Px(canvas, 0, 0));

    // the next theme holds another image under the same name
    pack->pool = nullptr;
    ASSERT_EQ(DM_ECODE_OK, pack->SetCurrentTheme(L"t1"));
    EXPECT_EQ(DM_ECODE_FAIL, skin->RefreshBySource(nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, skin->RefreshBySource(L"PNG:strip3"));
    EXPECT_EQ(DM_ECODE_FAIL, skin->RefreshBySource(L"swap")); // the stored form is compared, not resolved
    // Still red: neither the change of theme nor a refused refresh replaces the image the skin
    // already holds.
    ASSERT_EQ(DM_ECODE_OK, skin->Draw(canvas, &rc, 0));
    EXPECT_EQ(kRed, Px(canvas, 0, 0));

    pack->asked.clear();
    // The comparison ignores case, so this matches the stored "PNG:swap". The skin then takes over
    // the new spelling and asks the pack with it, as the next checks show.
    EXPECT_EQ(DM_ECODE_OK, skin->RefreshBySource(L"png:SWAP"));
    EXPECT_EQ(L"png:SWAP", Source(skin));
    ASSERT_EQ(1u, pack->asked.size());
    EXPECT_EQ(L"png:SWAP", pack->asked[0]);
    ASSERT_EQ(DM_ECODE_OK, skin->Draw(canvas, &rc, 0));
    // Blue comes from the new theme, so the refresh really read the image again.
    EXPECT_EQ(kBlue, Px(canvas, 0, 0));
}
