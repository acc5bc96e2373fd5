// The launcher's process exit codes.
#pragma once

enum LauncherExitCode : unsigned {
    kExitOk = 0,         // a window ran to its end, or the user confirmed closing the login window
    kExitRegister = 1,   // a class could not be registered ("插件初始化失败")
    kExitResources = 2,  // the skin pack could not be loaded ("资源加载失败")
    kExitNoResult = 3,   // anything else stopped the launcher without a result
};
