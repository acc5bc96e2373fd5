// The main of a test program whose one argument is a skin pack (the launcher's own, for
// example).
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>

#include "WinTool.h"

namespace wintest {

// Runs every test with the pack's path, as Windows sees it, in pack; 2 (and a usage line)
// without the argument.
inline int RunWithSkinPack(int argc, char** argv, std::wstring& pack)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        pack = wintool::WindowsPath(wintool::Widen(argv[1]));
    if (pack.empty()) {
        fprintf(stderr, "usage: %s SKIN.zip\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}

} // namespace wintest
