// Alone in its file: a test build links a failing registration of its own in its place.
#include "LauncherClasses.h"

#include "DMResZipImpl.h"
#include "DUIRealIE.h"

int RegisterLauncherClasses(DM::DMApp& app)
{
    DM::DMRegHelperT<DM::DMResZipImpl> zipReg;
    int code = app.Register(zipReg, false);
    if (code != DM::DM_ECODE_OK)
        return code;
    DM::DMRegHelperT<DUIRealIE> realIeReg;
    return app.Register(realIeReg, false);
}
