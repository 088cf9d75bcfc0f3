#include <gtest/gtest.h>

#include "platform/command_line.h"
#include "error_text.h"

namespace platform {
namespace {

TEST(QuoteArgument, QuotesSoTheRuntimeSplitsOneArgument) {
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\war\\army.txc", "\"D:\\war\\army.txc\""},
      {"C:\\My Colonies\\Вражья.col", "\"C:\\My Colonies\\Вражья.col\""},
      {"", "\"\""},
      {"C:\\dir\\", "\"C:\\dir\\\\\""},
      {"a\\\\", "\"a\\\\\\\\\""},
      {"a\\b c", "\"a\\b c\""},
  };
  for (const auto& [path, quoted] : cases) {
    auto q = QuoteArgument(path);
    ASSERT_TRUE(q) << path;
    EXPECT_EQ(*q, quoted);
  }
  auto refused = QuoteArgument("a\" -evil \"b");
  ASSERT_FALSE(refused);
  EXPECT_EQ(testing_support::RenderBytes(refused.error()),
            "Нельзя передать путь a\" -evil \"b: в нём есть кавычка");
}

}  // namespace
}  // namespace platform
