#include <gtest/gtest.h>

#include "editor/editor_command.h"

namespace editor {
namespace {

TEST(EditorParameters, QuoteTheModulePath) {
  EXPECT_EQ(*EditorParametersAtLine("C:\\My Colony\\b.txm", 1), "/e1 \"C:\\My Colony\\b.txm\"");
  EXPECT_EQ(*EditorParametersAtLine("b.txm", 1234), "/e1234 \"b.txm\"");
  EXPECT_EQ(*EditorParameters("C:\\My Colony\\b.txm"), "/e \"C:\\My Colony\\b.txm\"");
  EXPECT_FALSE(EditorParameters("a\"b"));
}

}  // namespace
}  // namespace editor
