// The title the program's boxes carry: its own file name.
#include <gtest/gtest.h>

#include <string>

#include "ui/error_box.h"

namespace {

TEST(ApplicationTitle, IsTheProgramFileNameWithoutItsExtension) {
  EXPECT_EQ(ui::ApplicationTitle(), L"colony_win32_tests");
}

}  // namespace
