/*
 * Registers the toolkit's built-in classes with the application and names the default class for
 * most kinds. Install goes row by row, registering a class and then, where one is wanted, making
 * it the default; it ends by creating the edit helper singleton. Uninstall withdraws the two edit
 * window classes and deletes that helper.
 */
#include "DMPluginImpl.h"

#include "DMApp.h"
#include "DMAttributeImpl.h"
#include "DMDrawImpl.h"
#include "DMImg9SkinImpl.h"
#include "DMImgDecoderImpl.h"
#include "DMImgListSkinImpl.h"
#include "DMLayoutImpl.h"
#include "DMRenderImpl.h"
#include "DMStyleImpl.h"
#include "DMResFolderImpl.h"
#include "DMTaskRunnerImpl.h"
#include "DMTooltipImpl.h"
#include "DMTransImpl.h"
#include "DUIButton.h"
#include "DUIEditHelper.h"
#include "DUIIE.h"
#include "DUIWindow.h"

namespace DM {

namespace {

// The helper object is a local, which works because DMRegistry stores a clone; true replaces a
// class registered earlier under the same name.
template <class T>
void Reg(DMApp* app)
{
    DMRegHelperT<T> reg;
    app->Register(reg, true);
}

} // namespace

// Every answer is ignored: a class that cannot be registered is absent, and a default that
// cannot be named or created stays unset. The controls join these rows as they are built.
void DMPluginImpl::Install()
{
    DMApp* app = DMApp::getSingletonPtr();
    if (!app)
        return;
    Reg<DMAttributeImpl>(app);
    // This must follow the registration, since DMRegistry::SetDefaultClass refuses a class it
    // cannot find.
    app->SetDefaultClass(L"DMAttributeImpl", REGTYPE_ATTRIBUTE);
    Reg<DMImgDecoderImpl>(app);
    app->SetDefaultClass(L"DMImgDecoderImpl", REGTYPE_IMGDECODER);
    Reg<DMResFolderImpl>(app);
    app->SetDefaultClass(L"DMResFolderImpl", REGTYPE_RES);
    Reg<DMRenderImpl>(app);
    app->SetDefaultClass(L"DMRenderImpl", REGTYPE_RENDER);
    Reg<DMDrawImpl>(app);
    app->SetDefaultClass(L"DMDrawImpl", REGTYPE_DRAW);
    Reg<DMImgListSkinImpl>(app);
    // The default goes by its registered class name, which need not be the C++ name.
    app->SetDefaultClass(L"imglist", REGTYPE_SKIN);

    // A second skin class, to be asked for by name; imglist stays the default.
    Reg<DMImg9SkinImpl>(app);

    Reg<DMStyleImpl>(app);
    app->SetDefaultClass(L"style", REGTYPE_STYLE);
    Reg<DMLayoutImpl>(app);
    app->SetDefaultClass(L"DMLayoutImpl", REGTYPE_LAYOUT);
    Reg<DMTooltipImpl>(app);
    app->SetDefaultClass(L"DMTooltipImpl", REGTYPE_TOOLTIP);
    Reg<DMTransImpl>(app);
    app->SetDefaultClass(L"DMTransImpl", REGTYPE_TRANS);
    Reg<DMTaskRunnerImpl>(app);
    app->SetDefaultClass(L"DMEventImpl", REGTYPE_EVENT);

    Reg<DUIWindow>(app);
    Reg<DUIButton>(app);
    Reg<DUIIE>(app);

    // The pointer is not kept here: Uninstall gets it back through getSingletonPtr, and the check
    // prevents a second helper.
    if (!DUIEditHelper::getSingletonPtr())
        new (std::nothrow) DUIEditHelper;
}

void DMPluginImpl::Uninstall()
{
    DMApp* app = DMApp::getSingletonPtr();
    if (app) {
        app->UnRegister(L"RichEdit", REGTYPE_WINDOW);
        app->UnRegister(L"Edit", REGTYPE_WINDOW);
    }
    // Runs without an application too; deleting a null pointer does nothing.
    delete DUIEditHelper::getSingletonPtr();
}

} // namespace DM
