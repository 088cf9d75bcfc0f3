#include <gtest/gtest.h>

#include "glue/gluer.h"
#include <filesystem>

#include "temp_dir.h"

namespace glue {
namespace {

using testing_support::ListDir;
using testing_support::ReadFile;
using testing_support::TempDir;

TEST(GluedColonyPath, LastByteBecomesC) {
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\war\\army.txp", "D:\\war\\army.txc"},
      {"D:\\war\\proj", "D:\\war\\proc"},
      {"x", "c"},
      {"", ""},
  };
  for (const auto& [project, glued] : cases) EXPECT_EQ(GluedColonyPath(project), glued) << project;
}

TEST(Glue, ConcatenatesModulesInOrderByteForByte) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "x\r\n");
  const std::string b = dir.Write("b.txm", "y\r\n");
  const std::string tail = dir.Write("tail.txm", "no line break");
  const std::string empty = dir.Write("empty.txm", "");
  auto glued = Glue(dir.Path("army.txp"), {a, b, tail, empty, a, tail});
  ASSERT_TRUE(glued) << platform::RenderBytes(glued.error());
  EXPECT_EQ(*glued, dir.Path("army.txc"));
  EXPECT_EQ(ReadFile(*glued), "x\r\ny\r\nno line breakx\r\nno line break");
}

TEST(Glue, CopiesLargeModulesWhole) {
  TempDir dir;
  std::string big(1000003, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919u) >> 3);
  const std::string m = dir.Write("big.txm", big);
  const std::string s = dir.Write("s.txm", "end");
  auto glued = Glue(dir.Path("army.txp"), {m, s, m});
  ASSERT_TRUE(glued);
  EXPECT_TRUE(ReadFile(*glued) == big + "end" + big);
}

TEST(Glue, EmptyListGivesAnEmptyColonyAndRepeatedGlueRewrites) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "abc");
  ASSERT_TRUE(Glue(dir.Path("p.txp"), {a, a}));
  EXPECT_EQ(ReadFile(dir.Path("p.txc")), "abcabc");
  ASSERT_TRUE(Glue(dir.Path("p.txp"), {}));
  EXPECT_EQ(ReadFile(dir.Path("p.txc")), "");
  EXPECT_EQ(ListDir(dir.dir()), "a.txm p.txc");
}

TEST(Glue, UnreadableModuleFailsAndKeepsTheEarlierColony) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a\r\n");
  dir.Write("army.txc", "earlier colony");
  const std::string missing = dir.Path("gone.txm");
  auto r = Glue(dir.Path("army.txp"), {a, missing, a});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().what, "Не удалось прочитать модуль");
  EXPECT_EQ(r.error().file, missing);
  EXPECT_EQ(r.error().reason, "файл не найден");
  EXPECT_EQ(ReadFile(dir.Path("army.txc")), "earlier colony");
  EXPECT_EQ(ListDir(dir.dir()), "a.txm army.txc");

  // A folder listed as a module is no module either.
  std::filesystem::create_directory(dir.Path("folder.txm"));
  EXPECT_FALSE(Glue(dir.Path("army.txp"), {a, dir.Path("folder.txm")}));
  EXPECT_EQ(ReadFile(dir.Path("army.txc")), "earlier colony");
}

TEST(Glue, NeverOverwritesTheProjectFile) {
  TempDir dir;
  const std::string project = dir.Write("army.c", "project bytes");
  const std::string a = dir.Write("a.txm", "a");
  auto r = Glue(project, {a});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().file, project);
  EXPECT_EQ(ReadFile(project), "project bytes");
  EXPECT_EQ(ListDir(dir.dir()), "a.txm army.c");
}

TEST(Glue, ColonyThatCannotBeWrittenIsAnError) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a");
  auto r = Glue(dir.Path("no folder/army.txp"), {a});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().what, "Не удалось записать колонию");
  EXPECT_EQ(r.error().file, dir.Path("no folder/army.txc"));
}

}  // namespace
}  // namespace glue
