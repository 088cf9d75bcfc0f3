#include <gtest/gtest.h>

#include "editor/editor_command.h"

namespace editor {
namespace {

TEST(EditorParameters, TheModulePathAsItStandsQuotedOnlyWhereItWouldSplit) {
  const struct {
    const char* module;
    const char* argument;  // what follows "/e<line> " and "/e "
  } cases[] = {
      {"D:\\war\\a.txm", "D:\\war\\a.txm"},
      {"b.txm", "b.txm"},
      {"D:\\war\\", "D:\\war\\"},  // unquoted, a backslash is only a backslash
      {"C:\\My Colony\\b.txm", "\"C:\\My Colony\\b.txm\""},
      {"C:\\war\\tab\there.txm", "\"C:\\war\\tab\there.txm\""},
      {"C:\\My Colony\\", "\"C:\\My Colony\\\\\""},  // the closing quote not escaped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    EXPECT_EQ(*EditorParametersAtLine(c.module, 12), std::string("/e12 ") + c.argument);
    EXPECT_EQ(*EditorParameters(c.module), std::string("/e ") + c.argument);
  }
  EXPECT_EQ(*EditorParametersAtLine("b.txm", 1234), "/e1234 b.txm");
}

TEST(EditorParameters, APathWithADoubleQuoteIsRefusedQuotedOrNot) {
  for (const char* module : {"a\"b.txm", "C:\\My \"Colony\"\\b.txm"}) {
    SCOPED_TRACE(module);
    EXPECT_FALSE(EditorParameters(module));
    EXPECT_FALSE(EditorParametersAtLine(module, 1));
  }
}

}  // namespace
}  // namespace editor
