// The skin pack inside the built launcher: its global definitions name the 15 skins, and
// each skin's image is in the theme, stored, and decodes at the size its control and its
// states need. Argument 1: the built launcher.
#include <gtest/gtest.h>

#include "DMApp.h"
#include "DMImg9SkinImpl.h"
#include "DMImgDecoderImpl.h"
#include "DMImgListSkinImpl.h"
#include "DMResZipImpl.h"
#include "DMSmartPtrT.h"
#include "DMXmlDocument.h"
#include "DUISkinPool.h"
#include "IDMReg.h"
#include "WinTool.h"
#include "ZipReader.h"
#include "foundation/FoundationTestUtil.h"

#include <string>
#include <vector>

using namespace DM;

namespace {

struct SkinRow
{
    const wchar_t* tag;
    const wchar_t* id;
    int states;
    int width;    // of the whole strip
    int height;
};

// In document order. Sizes: the control's size from its layout times the states laid side
// by side; the title bar is a nine-grid whose margins (350 + 810) fit inside it.
const SkinRow kSkins[] = {
    {L"imglist", L"main", 1, 1440, 900},
    {L"imglist", L"btn_login_min", 1, 34, 10},
    {L"imglist", L"btn_login_close", 1, 36, 35},
    {L"imglist", L"btn_cancel", 1, 90, 37},
    {L"imglist", L"btn_ok", 1, 90, 37},
    {L"imglist", L"wnd_popup_background", 1, 254, 108},
    {L"imglist", L"wnd_login", 1, 1092, 762},
    {L"imglist", L"btn_close", 1, 16, 16},
    {L"imglist", L"btn_min", 1, 17, 4},
    {L"imglist", L"btn_max", 1, 21, 16},
    {L"imglist", L"btn_restore", 1, 21, 18},
    {L"imglist", L"btn_clear_cache", 3, 3 * 72, 21},
    {L"imglist", L"btn_refresh", 3, 3 * 80, 21},
    {L"imglist", L"btn_bosskey", 3, 3 * 94, 21},
    {L"img9", L"wnd_game_title", 1, 1200, 30},
};

std::wstring g_exe;

struct Image
{
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;   // premultiplied BGRA, top-down

    DWORD At(UINT x, UINT y) const { return pixels[y * width + x]; }
    BYTE Alpha(UINT x, UINT y) const { return (BYTE)(At(x, y) >> 24); }
};

bool Decode(const std::vector<BYTE>& bytes, Image& out)
{
    DMImgDecoderImpl decoder;
    int frames = 0;
    if (decoder.LoadFromMemory(bytes.data(), (int)bytes.size()) != DM_ECODE_OK
        || decoder.GetFrameCount(&frames) != DM_ECODE_OK || frames != 1)
        return false;
    IDMImgFrame* frame = nullptr;
    if (decoder.GetFrame(0, &frame) != DM_ECODE_OK || !frame)
        return false;
    bool ok = frame->GetSize(&out.width, &out.height) == DM_ECODE_OK;
    if (ok) {
        out.pixels.assign((size_t)out.width * out.height, 0);
        ok = frame->CopyPixels((BYTE*)out.pixels.data(), (UINT)(out.pixels.size() * 4), out.width * 4, nullptr) == 0;
    }
    frame->Release();
    return ok;
}

// The pack of the launcher's resources, read as the launcher reads it.
class LauncherSkinPack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        module = LoadLibraryExW(g_exe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, module) << "cannot load the launcher image, error " << GetLastError();
        app = new DMApp(GetModuleHandleW(NULL));
        DMRegHelperT<DMImgListSkinImpl> imglist;
        DMRegHelperT<DMImg9SkinImpl> img9;
        ASSERT_EQ(DM_ECODE_OK, app->Register(imglist, true));
        ASSERT_EQ(DM_ECODE_OK, app->Register(img9, true));
        // The launcher's own pack becomes the default resource pack, which skins read from.
        ASSERT_NO_FATAL_FAILURE(testutil::LoadZipPack(app, testutil::ZipResourceParam(module, 101)));
        app->GetDefaultObject(&holder, REGTYPE_RES);
        pack = dynamic_cast<IDMRes*>(holder.get());
        ASSERT_NE(nullptr, pack);
        ASSERT_TRUE(zip.OpenResource(module, MAKEINTRESOURCEW(101), L"ZIP"));
    }
    void TearDown() override
    {
        zip.Close();
        pack = nullptr;
        holder.Release();
        delete app;
        if (module)
            FreeLibrary(module);
    }

    std::vector<BYTE> Item(const wchar_t* type, const wchar_t* name)
    {
        DWORD size = 0;
        if (pack->GetItemSize(type, name, &size) != DM_ECODE_OK)
            return {};
        std::vector<BYTE> bytes(size);
        if (size == 0 || pack->GetItemBuf(type, name, bytes.data(), size) != DM_ECODE_OK)
            return {};
        return bytes;
    }

    bool LoadImage(const wchar_t* id, Image& out)
    {
        std::vector<BYTE> bytes = Item(L"PNG", id);
        return !bytes.empty() && Decode(bytes, out);
    }

    HMODULE module = nullptr;
    DMApp* app = nullptr;
    DMSmartPtrT<DMBase> holder;
    IDMRes* pack = nullptr;   // borrowed from holder
    ZipReader zip;
};

} // namespace

TEST_F(LauncherSkinPack, GlobalDefinitionsNameTheFifteenSkins)
{
    std::vector<BYTE> bytes = Item(L"global", L"global");
    ASSERT_FALSE(bytes.empty());
    DMXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromBuffer(bytes.data(), bytes.size()));
    DMXmlNode global = doc.FirstChild(L"global");
    ASSERT_TRUE(global.IsValid());
    EXPECT_STREQ(L"face:\u5FAE\u8F6F\u96C5\u9ED1,size:14,weight:100", global.GetAttribute(L"font"));

    // Exactly one skin node (no pool name) and one empty style node, in that order.
    std::vector<std::wstring> children;
    for (DMXmlNode n = global.FirstChild(); n.IsValid(); n = n.NextSibling())
        children.push_back(n.GetName());
    EXPECT_EQ((std::vector<std::wstring>{L"skin", L"style"}), children);
    DMXmlNode skin = global.FirstChild(L"skin");
    EXPECT_FALSE(skin.FirstAttribute().IsValid());
    DMXmlNode style = global.FirstChild(L"style");
    EXPECT_FALSE(style.FirstAttribute().IsValid());
    EXPECT_FALSE(style.FirstChild().IsValid());

    DMXmlNode node = skin.FirstChild();
    for (const SkinRow& row : kSkins) {
        SCOPED_TRACE(Utf8(row.id));
        ASSERT_TRUE(node.IsValid());
        EXPECT_STREQ(row.tag, node.GetName());
        EXPECT_STREQ(row.id, node.GetAttribute(L"id"));
        EXPECT_EQ(std::wstring(L"PNG:") + row.id, node.GetAttribute(L"src"));
        EXPECT_EQ(std::to_wstring(row.states), node.GetAttribute(L"states"));
        bool nine = 0 == wcscmp(row.tag, L"img9");
        EXPECT_STREQ(nine ? L"350,2,810,2" : L"", node.GetAttribute(L"margin"));
        node = node.NextSibling();
    }
    EXPECT_FALSE(node.IsValid()) << "more than 15 skins";
}

TEST_F(LauncherSkinPack, GlobalSkinsFillTheSkinPool)
{
    std::vector<BYTE> bytes = Item(L"global", L"global");
    DMXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromBuffer(bytes.data(), bytes.size()));
    DUISkinPool pool;
    ASSERT_EQ(DM_ECODE_OK, pool.AddSkinsFromXml(doc.FirstChild(L"global").FirstChild(L"skin")));
    DMSkinPoolItem* unnamed = nullptr;
    ASSERT_EQ(1, pool.GetCount());
    ASSERT_TRUE(pool.Lookup(DMString(L""), unnamed));
    EXPECT_EQ(15, unnamed->GetCount()) << "a skin whose image does not load is dropped";

    int nine = 0;
    for (const SkinRow& row : kSkins) {
        SCOPED_TRACE(Utf8(row.id));
        IDMSkin* skin = pool.FindSkin(row.id);
        ASSERT_NE(nullptr, skin);
        EXPECT_EQ(0, skin->IsEmpty());
        EXPECT_STREQ(row.tag, skin->GetClassName());
        nine += skin->IsClass(L"img9") ? 1 : 0;
        int states = 0;
        skin->GetStates(&states);
        EXPECT_EQ(row.states, states);
        // One state is the control's size in its layout.
        SIZE size = {};
        ASSERT_EQ(DM_ECODE_OK, skin->GetStateSize(&size));
        EXPECT_EQ(row.width / row.states, size.cx);
        EXPECT_EQ(row.height, size.cy);
    }
    EXPECT_EQ(1, nine);
    int margin[4] = {};
    ASSERT_EQ(DM_ECODE_OK, pool.FindSkin(L"wnd_game_title")->QueryData(margin, sizeof(margin)));
    EXPECT_EQ(350, margin[0]);
    EXPECT_EQ(2, margin[1]);
    EXPECT_EQ(810, margin[2]);
    EXPECT_EQ(2, margin[3]);
}

TEST_F(LauncherSkinPack, EveryImageIsStoredAndDecodesAtItsSize)
{
    for (const SkinRow& row : kSkins) {
        SCOPED_TRACE(Utf8(row.id));
        // The theme's index names the image under themes\theme0\image.
        std::wstring entry = std::wstring(L"themes\\theme0\\image\\") + row.id + L".png";
        ZipEntryInfo info = {};
        HANDLE find = zip.FindFirstEntry(entry.c_str(), &info);
        ASSERT_NE(INVALID_HANDLE_VALUE, find);
        zip.FindClose(find);
        // PNG data is deflated already: stored as it is.
        EXPECT_EQ(info.dwUncompressedSize, info.dwCompressedSize);
        std::vector<BYTE> bytes = Item(L"png", row.id);
        EXPECT_EQ(info.dwUncompressedSize, bytes.size());

        Image image;
        ASSERT_TRUE(Decode(bytes, image));
        EXPECT_EQ((UINT)row.width, image.width);
        EXPECT_EQ((UINT)row.height, image.height);
    }
}

TEST_F(LauncherSkinPack, StatesOfTheTitleButtonsLookDifferent)
{
    for (const SkinRow& row : kSkins) {
        if (row.states != 3)
            continue;
        SCOPED_TRACE(Utf8(row.id));
        Image image;
        ASSERT_TRUE(LoadImage(row.id, image));
        UINT w = image.width / 3;
        // Pixels in which two states differ clearly (any channel by more than 24).
        auto differing = [&](UINT a, UINT b) {
            int count = 0;
            for (UINT y = 0; y < image.height; ++y) {
                for (UINT x = 0; x < w; ++x) {
                    DWORD p = image.At(a * w + x, y), q = image.At(b * w + x, y);
                    for (int shift = 0; shift < 32; shift += 8) {
                        if (abs((int)((p >> shift) & 0xFF) - (int)((q >> shift) & 0xFF)) > 24) {
                            ++count;
                            break;
                        }
                    }
                }
            }
            return count;
        };
        int area = (int)(w * image.height);
        EXPECT_GT(differing(0, 1), area / 2) << "normal and hover";
        EXPECT_GT(differing(0, 2), area / 2) << "normal and pushed";
        EXPECT_GT(differing(1, 2), area / 2) << "hover and pushed";
        // Rounded corners: the outermost corner pixels are clear in every state.
        for (UINT s = 0; s < 3; ++s) {
            EXPECT_EQ(0, image.Alpha(s * w, 0));
            EXPECT_EQ(0, image.Alpha(s * w + w - 1, image.height - 1));
        }
    }
}

TEST_F(LauncherSkinPack, LoginBackgroundIsTranslucentAroundAnOpaquePanel)
{
    Image image;
    ASSERT_TRUE(LoadImage(L"wnd_login", image));
    ASSERT_EQ(1092u, image.width);
    int clear = 0, partial = 0, opaque = 0;
    for (UINT y = 0; y < image.height; ++y) {
        for (UINT x = 0; x < image.width; ++x) {
            BYTE a = image.Alpha(x, y);
            (a == 0 ? clear : a == 255 ? opaque : partial)++;
        }
    }
    // The ground around the panel is clear, its shadow and the glow are partly transparent.
    EXPECT_GT(clear, 50000);
    EXPECT_GT(partial, 50000);
    EXPECT_GT(opaque, 300000);
    EXPECT_EQ(0, image.Alpha(0, 0));
    EXPECT_EQ(0, image.Alpha(1091, 761));
    // The browser well (345,182 631 x 445) and the two buttons' places are on the panel.
    for (POINT pt : {POINT{345, 182}, POINT{975, 626}, POINT{660, 400}, POINT{916, 128}, POINT{961, 107}})
        EXPECT_EQ(255, image.Alpha(pt.x, pt.y)) << pt.x << "," << pt.y;
}

TEST_F(LauncherSkinPack, TitleBarStretchesWithoutSeams)
{
    Image image;
    ASSERT_TRUE(LoadImage(L"wnd_game_title", image));
    ASSERT_GE(image.width, 1160u);
    ASSERT_EQ(30u, image.height);
    // The middle column of the nine-grid (between the 350 and 810 margins) is one column
    // repeated, so stretching it shows no seam; the bar is opaque.
    for (UINT y = 0; y < image.height; ++y) {
        for (UINT x = 350; x < image.width - 810; ++x)
            ASSERT_EQ(image.At(350, y), image.At(x, y)) << x << "," << y;
        ASSERT_EQ(image.At(349, y), image.At(350, y)) << "left margin joins the middle at row " << y;
        ASSERT_EQ(image.At(image.width - 810, y), image.At(350, y)) << "right margin joins at row " << y;
        for (UINT x = 0; x < image.width; ++x)
            ASSERT_EQ(255, image.Alpha(x, y));
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::vector<std::wstring> args = wintool::ProgramArgs();
    if (args.size() != 1) {
        fprintf(stderr, "usage: %s LAUNCHER.exe\n", argv[0]);
        return 2;
    }
    g_exe = wintool::WindowsPath(args[0]);
    // The imaging component needs COM; the application object initialises OLE too.
    CoInitialize(nullptr);
    return RUN_ALL_TESTS();
}
