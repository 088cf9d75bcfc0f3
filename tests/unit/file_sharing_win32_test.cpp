// Windows only: files another program holds open. Share mode 0 on both
// sides, as the game or an editor may hold them.
#include <windows.h>

#include <gtest/gtest.h>

#include "glue/gluer.h"
#include "editor/locator.h"
#include "project/project_file.h"
#include "temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path)
      : h_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldOpen() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

TEST(HeldOpenFiles, ModuleHeldOpenFailsTheGlue) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a\r\n");
  const std::string b = dir.Write("b.txm", "b\r\n");
  HeldOpen held(b);
  ASSERT_TRUE(held.ok());
  auto r = glue::Glue(dir.Path("p.txp"), {a, b});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().file, b);
  EXPECT_EQ(r.error().reason, "файл занят другой программой");
  EXPECT_FALSE(testing_support::Exists(dir.Path("p.txc")));
  auto located = editor::Locate({b}, 1);
  ASSERT_FALSE(located);
  EXPECT_EQ(located.error().reason, "файл занят другой программой");
}

TEST(HeldOpenFiles, ColonyHeldOpenKeepsTheEarlierOne) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "new");
  const std::string colony = dir.Write("p.txc", "earlier");
  HeldOpen held(colony);
  auto r = glue::Glue(dir.Path("p.txp"), {a});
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

}  // namespace
