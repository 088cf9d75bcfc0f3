// The filter the file dialogs are given: the bars of its text made NULs.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "ui/file_dialogs.h"

namespace {

// A literal with the NULs inside it, without the one the compiler adds.
template <std::size_t N>
std::wstring WithNuls(const wchar_t (&text)[N]) {
  return std::wstring(text, N - 1);
}

TEST(DoubleNulFilter, SplitsAtEveryBarAndEndsWithTwoNuls) {
  EXPECT_EQ(ui::DoubleNulFilter(L"Модуль колонии|*.txm"), WithNuls(L"Модуль колонии\0*.txm\0\0"));
  EXPECT_EQ(ui::DoubleNulFilter(L"Программа|*.exe;*.lnk"), WithNuls(L"Программа\0*.exe;*.lnk\0\0"));
  EXPECT_EQ(ui::DoubleNulFilter(L"a|b|c|d"), WithNuls(L"a\0b\0c\0d\0\0"));
}

}  // namespace
