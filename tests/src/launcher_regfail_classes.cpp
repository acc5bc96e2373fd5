// Linked into a launcher variant in place of the launcher's own registration: the real-window
// browser element is registered twice without replacing, so the second registration fails
// in the registry as any failing registration would.
#include "DUIRealIE.h"
#include "DMResZipImpl.h"
#include "LauncherClasses.h"

int RegisterLauncherClasses(DM::DMApp& app)
{
    DM::DMRegHelperT<DM::DMResZipImpl> zipReg;
    DM::DMRegHelperT<DUIRealIE> realIeReg;
    int code = app.Register(zipReg, false);
    if (code == DM::DM_ECODE_OK)
        code = app.Register(realIeReg, false);
    if (code == DM::DM_ECODE_OK)
        code = app.Register(realIeReg, false);
    return code;
}
