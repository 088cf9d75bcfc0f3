#include <gtest/gtest.h>

#include "colony/line_number.h"
#include "line_number_cases.h"

namespace colony {
namespace {

TEST(ParseLineNumber, FollowsTheDialogsNumberSyntax) {
  for (const auto& [text, value] : kLineNumberCases)
    EXPECT_EQ(ParseLineNumber(text), value) << "'" << text << "'";
  EXPECT_EQ(InvalidIntegerMessage("12a"), "'12a' is not a valid integer value");
}

}  // namespace
}  // namespace colony
