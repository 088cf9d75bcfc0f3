#include <gtest/gtest.h>

#include "platform/error.h"
#include "error_text.h"

namespace platform {
namespace {

TEST(WithFullStop, AddsOneAfterBytesAboveTheFullStop) {
  const std::pair<std::string, std::string> cases[] = {
      {"'12a' is not a valid integer value", "'12a' is not a valid integer value."},
      {"line 12", "line 12."},
      {"done.", "done."},
      {"(see log)", "(see log)"},
      {"say \"x\"", "say \"x\""},
      {"файл не найден", "файл не найден."},  // UTF-8 bytes above '.'
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(WithFullStop(in), out) << in;
  EXPECT_EQ(WithFullStop(std::wstring(L"нет")), L"нет.");
  EXPECT_EQ(WithFullStop(std::wstring(L"x)")), L"x)");
}

TEST(Render, NamesWhatFileAndReason) {
  EXPECT_EQ(testing_support::RenderBytes(
                Error{"Не удалось прочитать модуль", "C:\\a b.txm", "файл не найден"}),
            "Не удалось прочитать модуль C:\\a b.txm: файл не найден");
  EXPECT_EQ(testing_support::RenderBytes(Error{"Колония не склеена", "", "не задан путь проекта"}),
            "Колония не склеена: не задан путь проекта");
}

}  // namespace
}  // namespace platform
