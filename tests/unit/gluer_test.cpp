#include <gtest/gtest.h>

#include "colony/gluer.h"

#include <filesystem>
#include <functional>

#include "error_text.h"
#include "temp_dir.h"

namespace colony {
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
  ASSERT_TRUE(glued) << testing_support::RenderBytes(glued.error());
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
  EXPECT_EQ(ListDir(dir.dir()), "a.txm p.txc p.txc.map");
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

// What must never be glued: the project file overwritten, the colony read
// into itself, a module known by no name. Each is refused before anything
// is written, and every file stays as it was.
TEST(Glue, RefusalsChangeNothing) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    // Makes the files; returns the modules to glue into p.txc.
    std::function<std::vector<std::string>(const TempDir&)> make;
    std::string what, file, reason;  // file: a name in the folder, or ""
  };
  const std::string kNotGlued = "Колония не склеена";
  const Case cases[] = {
      {"a module that is the earlier colony",
       [](const TempDir& d) {
         return std::vector<std::string>{d.Path("a.txm"), d.Path("p.txc")};
       },
       kNotGlued, "p.txc", "этот модуль — сама склеенная колония"},
      {"the earlier colony by another spelling",
       [](const TempDir& d) {
         fs::create_directory(d.Path("sub"));
         return std::vector<std::string>{d.Path("sub/../p.txc")};
       },
       kNotGlued, "sub/../p.txc", "этот модуль — сама склеенная колония"},
      {"an empty module path",
       [](const TempDir& d) {
         return std::vector<std::string>{d.Path("a.txm"), ""};
       },
       "Не удалось прочитать модуль №2", "", "путь к нему пуст"},
      {"the colony's name is another name of the project (a hard link)",
       [](const TempDir& d) {
         fs::remove(d.Path("p.txc"));
         fs::create_hard_link(d.Path("p.txp"), d.Path("p.txc"));
         return std::vector<std::string>{d.Path("a.txm")};
       },
       kNotGlued, "p.txc", "это тот же файл, что и файл проекта"},
#ifndef _WIN32
      {"the colony's name is a link to the project",
       [](const TempDir& d) {
         fs::remove(d.Path("p.txc"));
         fs::create_symlink(d.Path("p.txp"), d.Path("p.txc"));
         return std::vector<std::string>{d.Path("a.txm")};
       },
       kNotGlued, "p.txc", "её имя совпадает с именем файла проекта"},
      {"a device as a module",
       [](const TempDir& d) {
         return std::vector<std::string>{d.Path("a.txm"), "/dev/zero"};
       },
       "Не удалось прочитать модуль", "/dev/zero", "это не обычный файл"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("a.txm", "a\r\n");
    dir.Write("p.txp", "project");
    dir.Write("p.txc", "earlier colony");
    const std::vector<std::string> modules = c.make(dir);
    const std::string before = ListDir(dir.dir());
    auto r = Glue(dir.Path("p.txp"), modules);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().what, c.what);
    EXPECT_EQ(r.error().file, c.file.empty() || c.file.front() == '/' ? c.file : dir.Path(c.file));
    EXPECT_EQ(r.error().reason, c.reason);
    EXPECT_EQ(ReadFile(dir.Path("p.txp")), "project");
    EXPECT_EQ(ListDir(dir.dir()), before);
  }
}

// Leftovers at the name an earlier gluer used for its temporary file do not
// stand in the way, and are never written through.
TEST(Glue, ThingsAtTheOldTemporaryNameAreLeftAlone) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a");
  dir.Write("p.txp", "project");
  const std::string old = dir.Write("p.txc.tmp", "a module of that name");
  auto glued = Glue(dir.Path("p.txp"), {a, old});
  ASSERT_TRUE(glued) << testing_support::RenderBytes(glued.error());
  EXPECT_EQ(ReadFile(*glued), "aa module of that name");
  EXPECT_EQ(ReadFile(old), "a module of that name");

  std::filesystem::remove(old);
  std::filesystem::create_directory(old);
  ASSERT_TRUE(Glue(dir.Path("p.txp"), {a}));
#ifndef _WIN32
  std::filesystem::remove(old);
  std::filesystem::create_symlink(dir.Path("p.txp"), old);
  ASSERT_TRUE(Glue(dir.Path("p.txp"), {a}));
#endif
  EXPECT_EQ(ReadFile(dir.Path("p.txp")), "project");
  EXPECT_EQ(ReadFile(dir.Path("p.txc")), "a");
  EXPECT_EQ(ListDir(dir.dir()), "a.txm p.txc p.txc.map p.txc.tmp p.txp");
}

TEST(Glue, ALegalNameNearTheLimitGlues) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a");
  const std::string project = dir.Write(std::string(251, 'n') + ".txp", "project");
  auto glued = Glue(project, {a});
  ASSERT_TRUE(glued) << testing_support::RenderBytes(glued.error());
  EXPECT_EQ(ReadFile(*glued), "a");
}

}  // namespace
}  // namespace colony
