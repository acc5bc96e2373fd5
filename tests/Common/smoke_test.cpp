#include <gtest/gtest.h>
#include "DMDef.h"
// Holds only in a 32-bit build, where pointers take 4 bytes.
TEST(Smoke, Runs) { EXPECT_EQ(4u, sizeof(void*)); }
