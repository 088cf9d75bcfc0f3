// Windows only: files another program holds open (share mode 0 on both
// sides, as the game or an editor may hold them), names that differ only in
// case, devices that open like files, and read-only leftovers.
#include <windows.h>

#include <gtest/gtest.h>

#include "colony/locator.h"
#include "colony/gluer.h"
#include "platform/file.h"
#include "platform/owners_win32.h"
#include "project/project_file.h"
#include "temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// The file open in "another program": no sharing, as the program opens it.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path)
      : h_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  bool ok() const { return static_cast<bool>(h_); }

 private:
  platform::UniqueHandle h_;
};

TEST(HeldOpenFiles, ModuleHeldOpenFailsTheGlue) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a\r\n");
  const std::string b = dir.Write("b.txm", "b\r\n");
  HeldOpen held(b);
  ASSERT_TRUE(held.ok());
  auto r = colony::Glue(dir.Path("p.txp"), {a, b});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().file, b);
  EXPECT_EQ(r.error().reason, "файл занят другой программой");
  EXPECT_FALSE(testing_support::Exists(dir.Path("p.txc")));
  auto located = colony::Locate({b}, 1);
  ASSERT_FALSE(located);
  EXPECT_EQ(located.error().reason, "файл занят другой программой");
}

TEST(HeldOpenFiles, ColonyHeldOpenKeepsTheEarlierOne) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "new");
  const std::string colony = dir.Write("p.txc", "earlier");
  HeldOpen held(colony);
  auto r = colony::Glue(dir.Path("p.txp"), {a});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().file, colony);
  EXPECT_EQ(r.error().what, "Не удалось записать колонию");
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "a.txm p.txc");
}

TEST(HeldOpenFiles, ProjectHeldOpenIsNotReplaced) {
  TempDir dir;
  const std::string path = dir.Write("p.txp", "old");
  {
    HeldOpen held(path);
    auto r = project::SaveProjectFile(path, project::ProjectData{});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().file, path);
    EXPECT_FALSE(project::LoadProjectFile(path));
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "p.txp");
}

TEST(FileNames, CaseNeverLetsTheColonyOverwriteTheProjectOrGlueItself) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a");
  // ARMY.TXC glues to ARMY.TXc: the same file to Windows.
  const std::string project = dir.Write("ARMY.TXC", "project");
  auto r = colony::Glue(project, {a});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().reason, "её имя совпадает с именем файла проекта");
  EXPECT_EQ(ReadFile(project), "project");

  // A module spelled P.TXC is the colony p.txc.
  dir.Write("p.txc", "earlier");
  r = colony::Glue(dir.Path("p.txp"), {a, dir.Path("P.TXC")});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().reason, "этот модуль — сама склеенная колония");
  EXPECT_EQ(ReadFile(dir.Path("p.txc")), "earlier");
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "ARMY.TXC a.txm p.txc");
  EXPECT_TRUE(platform::SameFile(dir.Path("P.TXC"), dir.Path("p.txc")));
  EXPECT_TRUE(platform::SameFile(dir.Path("NONE.TXC"), dir.Path("none.txc")));
}

TEST(FileNames, DevicesAreRefusedAtOnceNotRead) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a");
  for (const char* device : {"nul", "NUL", "aux", "con", "COM1", "LPT1", "aux.txm"}) {
    SCOPED_TRACE(device);
    auto file = platform::File::OpenRead(device);
    if (file) {
      ADD_FAILURE() << "opened as a file";
      continue;
    }
    EXPECT_EQ(file.error().file, device);
    auto r = colony::Glue(dir.Path("p.txp"), {a, device});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().file, device);
    EXPECT_FALSE(colony::Locate({device}, 1));
    EXPECT_FALSE(project::LoadProjectFile(device));
  }
  EXPECT_EQ(platform::File::OpenRead("nul").error().reason, "это не обычный файл");
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "a.txm");
}

TEST(FileNames, ReadOnlyLeftoversDoNotBlockGlueOrSave) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a");
  for (const char* name : {"p.txc.tmp", "p.txp.tmp"}) {
    const std::string leftover = dir.Write(name, "left over");
    SetFileAttributesA(leftover.c_str(), FILE_ATTRIBUTE_READONLY);
  }
  ASSERT_TRUE(colony::Glue(dir.Path("p.txp"), {a}));
  ASSERT_TRUE(project::SaveProjectFile(dir.Path("p.txp"), project::ProjectData{}));
  EXPECT_EQ(ReadFile(dir.Path("p.txc")), "a");
  for (const char* name : {"p.txc.tmp", "p.txp.tmp"})
    SetFileAttributesA(dir.Path(name).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "a.txm p.txc p.txc.tmp p.txp p.txp.tmp");
}

}  // namespace
