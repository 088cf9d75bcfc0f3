// Text between the program's three encodings under the real system: UTF-8,
// UTF-16 and the ANSI code page the game's files are named in.
#include <gtest/gtest.h>

#include <string>

#include "platform/encoding.h"

namespace {

TEST(Encoding, Utf8RoundTripsThroughUtf16) {
  for (const char* text : {"", "Velmoran.exe", "Вражья колонния", "中文 ł é"}) {
    SCOPED_TRACE(text);
    const std::wstring wide = platform::Utf8ToWide(text);
    EXPECT_EQ(platform::WideToUtf8(wide), text);
  }
  EXPECT_EQ(platform::Utf8ToWide("Поиск"), L"Поиск");
}

TEST(Encoding, EveryAnsiByteComesBackUnchanged) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string ansi(1, static_cast<char>(byte));
    bool lost = true;
    const std::string back = platform::WideToAnsi(platform::AnsiToWide(ansi), &lost);
    // Bytes the code page leaves undefined may not survive; every byte it
    // defines must.
    if (!lost) {
      EXPECT_EQ(back, ansi) << "byte " << byte;
    }
  }
  bool lost = true;
  EXPECT_EQ(platform::WideToAnsi(L"Z:\\tmp\\a b.txm", &lost), "Z:\\tmp\\a b.txm");
  EXPECT_FALSE(lost);
}

TEST(Encoding, ACharacterOutsideTheCodePageIsFlaggedNotReplacedByALookAlike) {
  // U+0142 and U+4E2D are in neither code page 1251 nor 1252; a best fit
  // would turn the first into 'l' and name another file.
  for (const wchar_t* text : {L"\u0142", L"a\u4E2Db"}) {
    bool lost = false;
    const std::string ansi = platform::WideToAnsi(text, &lost);
    EXPECT_TRUE(lost);
    EXPECT_EQ(ansi.find('l'), std::string::npos) << ansi;
    EXPECT_NE(ansi.find('?'), std::string::npos) << ansi;
  }
}

}  // namespace
