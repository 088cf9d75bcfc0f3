/*
 * Checks how a project is turned into bytes and back, comparing against byte strings built by
 * hand, so that a mistake made alike in both directions still shows. A file holds four 32-bit
 * numbers, three length-prefixed texts, then a module count and that many texts. The first tests
 * work on strings in memory; the ProjectFileOnDisk ones save and load real files, each in its own
 * temporary folder.
 */
#include <gtest/gtest.h>

#include "project/project_file.h"
#include <filesystem>

#include "error_text.h"
#include "given_path.h"
#include "project_bytes.h"
#include "temp_dir.h"

namespace project {
namespace {

using testing_support::Int32;
using testing_support::ReadFile;
using testing_support::Str;
using testing_support::TempDir;

// Must match golden-58.txp field for field. Other tests rely on its single module when they expect
// faults after module 1 or in module 2.
ProjectData Golden() {
  return ProjectData{{480, 326, 100, 50}, "e.col", "g.exe", "Far.lnk", {"a.txm"}};
}

// Everything before the module count, for hand-made files.
std::string Head() {
  // Comes to 45 bytes: 16 for the numbers, then 9, 9 and 11 for the texts with their four-byte
  // lengths.
  return Int32(480) + Int32(326) + Int32(100) + Int32(50) + Str("e.col") + Str("g.exe") +
         Str("Far.lnk");
}

TEST(ProjectFile, GoldenFileRoundTripsByteForByte) {
  const std::string golden =
      ReadFile(testing_support::GivenPath("COLONY_TEST_DATA") + "/golden-58.txp");
  // Head's 45 bytes, 4 for the count and 9 for the one module make 58.
  ASSERT_EQ(golden.size(), 58u);
  EXPECT_EQ(EncodeProject(Golden()), golden);
  auto decoded = DecodeProject(golden, "golden.txp");
  ASSERT_TRUE(decoded) << testing_support::RenderBytes(decoded.error());
  EXPECT_EQ(*decoded, Golden());
}

TEST(ProjectFile, EmptyListEndsAfterEditorPathAndEmptyTextsHaveNoBytes) {
  ProjectData data{{-5, 7, -300, 2000000000}, "", "\xC8\xE3\xF0\xE0 \\1.exe", "", {}};
  const std::string bytes = EncodeProject(data);
  // With no modules not even a count is written: the file stops at the zero length of the empty
  // editor path, after 16 + 4 + 15 + 4 = 39 bytes. The decoder has to take the missing count as an
  // empty list.
  EXPECT_EQ(bytes, Int32(-5) + Int32(7) + Int32(-300) + Int32(2000000000) + Int32(0) +
                       Str("\xC8\xE3\xF0\xE0 \\1.exe") + Int32(0));
  auto back = DecodeProject(bytes, "p.txp");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, data);
}

TEST(ProjectFile, CyrillicAndSpacesComeBackUnchanged) {
  // Raw code page 1251 bytes. The repeated x.txm would expose any dropping of duplicates, and 1023
  // bytes is the longest text allowed.
  ProjectData data{
      {480, 326, 1, 2},
      "D:\\\xC2\xF0\xE0\xE3\\my col.col",
      "C:\\Program Files\\V.exe",
      "Far.lnk",
      {"D:\\\xEC\xEE\xE4\xF3\xEB\xFC 1.txm", "x.txm", "x.txm", std::string(1023, 'm')}};
  auto back = DecodeProject(EncodeProject(data), "p.txp");
  ASSERT_TRUE(back) << testing_support::RenderBytes(back.error());
  EXPECT_EQ(*back, data);
}

TEST(ProjectFile, CountBelowOneMeansNoModules) {
  // Accepted only because nothing follows the count; BrokenFilesAreRefusedNamingTheFault has 0 and
  // -1 refused with bytes after them.
  for (std::int32_t count : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(count);
    auto back = DecodeProject(Head() + Int32(count), "p.txp");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->modules.empty());
  }
}

TEST(ProjectFile, AsManyModulesAsTheBoundAllowsAreTaken) {
  std::string bytes = Head() + Int32(static_cast<std::int32_t>(kMaxModules));
  for (std::size_t i = 0; i < kMaxModules; ++i) bytes += Int32(0);
  auto back = DecodeProject(bytes, "p.txp");
  ASSERT_TRUE(back) << testing_support::RenderBytes(back.error());
  EXPECT_EQ(back->modules.size(), kMaxModules);
  EXPECT_TRUE(CheckEncodable(*back, "p.txp"));
  // Module 100001. The encoding side must keep the decoder's limit, or a project could be saved
  // that would not open again.
  back->modules.emplace_back();
  EXPECT_EQ(testing_support::RenderBytes(CheckEncodable(*back, "p.txp").error()),
            "Не удалось сохранить проект p.txp: в списке больше 100000 модулей");
}

TEST(ProjectFile, ZeroByteEndsTheText) {
  // The explicit sizes keep the zero bytes inside the strings. The first length prefix says 5, so
  // the decoder must step over all five bytes to reach the next field, yet keep only "ab".
  auto back =
      DecodeProject(Int32(1) + Int32(2) + Int32(3) + Int32(4) + Str(std::string("ab\0cd", 5)) +
                        Str("g") + Str("e") + Int32(1) + Str(std::string("m\0x", 3)),
                    "p.txp");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->opponent, "ab");
  EXPECT_EQ(back->modules, std::vector<std::string>{"m"});
}

TEST(ProjectFile, BrokenFilesAreRefusedNamingTheFault) {
  const std::string head = Head();
  // Cutting Head() at 16 + 9 + 6 leaves the game path its length and two letters of five. A count
  // of 3 needs at least 12 bytes of lengths but 10 follow, so the count is blamed; a count of 2
  // needs 8 and 11 follow, so the fault lies in module 2. The 400004 zeros are exactly 100001
  // empty modules, leaving the limit as the reason to refuse.
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty file", "", "файл обрывается в поле «высота окна»"},
      {"ends inside top", Int32(1) + Int32(2) + Int32(3) + "\x01\x02",
       "файл обрывается в поле «верхний край окна»"},
      {"ends inside the game path", Head().substr(0, 16 + 9 + 6),
       "файл обрывается в поле «путь к игре»"},
      {"negative length", Int32(1) + Int32(2) + Int32(3) + Int32(4) + Int32(-1),
       "недопустимая длина -1 в поле «путь к колонии-противнику»"},
      {"length of 1024",
       Int32(1) + Int32(2) + Int32(3) + Int32(4) + Int32(1024) + std::string(1024, 'x'),
       "недопустимая длина 1024 в поле «путь к колонии-противнику»"},
      {"ends inside the count", head + "\x02\x00", "файл обрывается в поле «число модулей»"},
      {"count beyond the file", head + Int32(3) + Str("a") + Str("b"),
       "число модулей 3 больше, чем в файле"},
      {"huge count", head + Int32(INT32_MAX),
       "число модулей 2147483647 больше допустимого (100000)"},
      {"count above the bound", head + Int32(100001) + std::string(400004, '\0'),
       "число модулей 100001 больше допустимого (100000)"},
      {"bytes after a count of 0", head + Int32(0) + Str("ignored"),
       "лишние байты после поля «число модулей»"},
      {"bytes after a count of -1", head + Int32(-1) + "x",
       "лишние байты после поля «число модулей»"},
      {"count patched from 3 to 2", head + Int32(2) + Str("a") + Str("b") + Str("c"),
       "лишние байты после модуля 2"},
      {"a byte appended", EncodeProject(Golden()) + "x", "лишние байты после модуля 1"},
      {"ends inside a module", head + Int32(2) + Str("a") + Int32(5) + "ab",
       "файл обрывается в поле «модуль 2»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = DecodeProject(c.bytes, "C:\\p.txp");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().what, "Не удалось открыть проект");
    EXPECT_EQ(r.error().file, "C:\\p.txp");
    EXPECT_EQ(r.error().reason, c.reason);
  }
}

TEST(ProjectFile, TextsOf1024BytesAreRefusedNamingTheField) {
  ProjectData data = Golden();
  data.game = std::string(1023, 'g');
  EXPECT_TRUE(CheckEncodable(data, "p.txp"));
  data.game += 'g';
  auto r = CheckEncodable(data, "p.txp");
  ASSERT_FALSE(r);
  EXPECT_EQ(testing_support::RenderBytes(r.error()),
            "Не удалось сохранить проект p.txp: путь к игре длиннее 1023 байт");
  data = Golden();
  // Golden() already has one module, so this is number 2: messages count modules from 1.
  data.modules.push_back(std::string(2000, 'm'));
  EXPECT_EQ(CheckEncodable(data, "p.txp").error().reason, "путь к модулю 2 длиннее 1023 байт");
}

TEST(ProjectFileOnDisk, SaveReplacesAndLoadReadsBack) {
  TempDir dir;
  const std::string path = dir.Write("army.txp", "old contents");
  ASSERT_TRUE(SaveProjectFile(path, Golden()));
  EXPECT_EQ(ReadFile(path), EncodeProject(Golden()));
  // Replacing the old file must leave no second file beside it.
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "army.txp");
  auto back = LoadProjectFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Golden());
}

TEST(ProjectFileOnDisk, FailedSaveLeavesNothingBehind) {
  TempDir dir;
  // A long text is refused before anything is written.
  const std::string path = dir.Write("army.txp", "old contents");
  ProjectData data = Golden();
  data.editor = std::string(1024, 'e');
  EXPECT_FALSE(SaveProjectFile(path, data));
  EXPECT_EQ(ReadFile(path), "old contents");
  // A folder that does not exist.
  auto r = SaveProjectFile(dir.Path("no such folder/army.txp"), Golden());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().file, dir.Path("no such folder/army.txp"));
  EXPECT_EQ(r.error().what, "Не удалось сохранить проект");
  // A target that cannot be replaced (a folder of that name).
  const std::string folder = dir.Path("taken.txp");
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(SaveProjectFile(folder, Golden()));
  // Covers all three failures: no partial file is left, the missing folder was not created, and
  // the folder taken.txp still stands.
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "army.txp taken.txp");
}

TEST(ProjectFileOnDisk, MissingFileIsRefused) {
  TempDir dir;
  auto r = LoadProjectFile(dir.Path("none.txp"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().what, "Не удалось открыть проект");
  // A missing file has its own reason, unlike an empty one, which is reported as cut off.
  EXPECT_EQ(r.error().reason, "файл не найден");
}

}  // namespace
}  // namespace project
