#include <gtest/gtest.h>

#include "project/project_state.h"
#include "temp_dir.h"

namespace project {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// Records the order in which the geometry is set: a project file moves the
// window one value at a time.
class RecordingView : public ProjectView {
 public:
  Geometry GetGeometry() const override { return inner.GetGeometry(); }
  void SetHeight(std::int32_t v) override { log += "h" + std::to_string(v) + " "; inner.SetHeight(v); }
  void SetWidth(std::int32_t v) override { log += "w" + std::to_string(v) + " "; inner.SetWidth(v); }
  void SetLeft(std::int32_t v) override { log += "l" + std::to_string(v) + " "; inner.SetLeft(v); }
  void SetTop(std::int32_t v) override { log += "t" + std::to_string(v) + " "; inner.SetTop(v); }
  std::string Opponent() const override { return inner.Opponent(); }
  std::string Game() const override { return inner.Game(); }
  std::string Editor() const override { return inner.Editor(); }
  void SetOpponent(const std::string& v) override { inner.SetOpponent(v); }
  void SetGame(const std::string& v) override { inner.SetGame(v); }
  void SetEditor(const std::string& v) override { inner.SetEditor(v); }
  std::string Caption() const override { return inner.Caption(); }
  void SetCaption(const std::string& v) override { log += "caption "; inner.SetCaption(v); }
  ModuleList& Modules() override { return inner.Modules(); }
  const ModuleList& Modules() const override { return inner.Modules(); }

  MemoryProjectView inner;
  std::string log;
};

TEST(ProjectState, DefaultsAreThoseOfAFreshStart) {
  MemoryProjectView view;
  EXPECT_EQ(view.Caption(), kDefaultTitle);
  EXPECT_TRUE(HasNoProjectFile(view.Caption()));
  EXPECT_EQ(view.Opponent(), kDefaultOpponentCp1251);
  EXPECT_EQ(view.Game(), "Velmoran.exe");
  EXPECT_EQ(view.Editor(), "Far.lnk");
  EXPECT_EQ(view.GetGeometry().height, 480);
  EXPECT_EQ(view.GetGeometry().width, 326);
  EXPECT_EQ(view.Modules().Count(), 0);
  EXPECT_EQ(view.Modules().Selection(), -1);
}

TEST(ProjectState, OnlyTheFirstByteOfTheCaptionTellsNoProject) {
  EXPECT_TRUE(HasNoProjectFile("\xD1 anything"));
  EXPECT_FALSE(HasNoProjectFile("C:\\war\\army.txp"));
  EXPECT_FALSE(HasNoProjectFile(""));
}

TEST(SaveProject, AsksOnceThenWritesSilentlyToTheCaption) {
  TempDir dir;
  MemoryProjectView view;
  view.modules.Append("a.txm");
  int asked = 0;
  const std::string path = dir.Path("army.txp");
  auto ask = [&]() -> std::optional<std::string> { ++asked; return path; };
  ASSERT_TRUE(SaveProject(view, ask));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(view.caption, path);
  EXPECT_EQ(ReadFile(path), EncodeProject(Snapshot(view)));

  // New project keeps the caption: the next Save rewrites the same file,
  // now without modules, and asks nothing.
  NewProject(view.modules);
  ASSERT_TRUE(SaveProject(view, ask));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ReadFile(path), EncodeProject(ProjectData{view.geometry, view.opponent, view.game, view.editor, {}}));
}

TEST(SaveProject, CancelChangesNothing) {
  MemoryProjectView view;
  ASSERT_TRUE(SaveProject(view, [] { return std::optional<std::string>(); }));
  EXPECT_EQ(view.caption, kDefaultTitle);
}

TEST(SaveProject, FailureKeepsCaptionAndOldFile) {
  TempDir dir;
  const std::string path = dir.Write("army.txp", "old");
  MemoryProjectView view;
  view.caption = path;
  view.game = std::string(1024, 'g');
  auto r = SaveProject(view, [] { return std::optional<std::string>("unused"); });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().file, path);
  EXPECT_EQ(view.caption, path);
  EXPECT_EQ(ReadFile(path), "old");

  MemoryProjectView fresh;
  const std::string nowhere = dir.Path("missing/army.txp");
  ASSERT_FALSE(SaveProject(fresh, [&] { return std::optional<std::string>(nowhere); }));
  EXPECT_EQ(fresh.caption, kDefaultTitle);
}

TEST(OpenProject, SetsCaptionGeometryInOrderPathsAndAppendsModules) {
  TempDir dir;
  const std::string path = dir.Write("army.txp", EncodeProject(ProjectData{{480, 326, 200, 100}, "e.col", "g.exe", "f.lnk", {"m1", "m2"}}));
  RecordingView view;
  view.inner.modules.Append("old");
  view.inner.modules.Select(0);
  ASSERT_TRUE(OpenProject(view, path));
  EXPECT_EQ(view.log, "caption h480 w326 l200 t100 ");
  EXPECT_EQ(view.inner.caption, path);
  EXPECT_EQ(view.inner.opponent, "e.col");
  EXPECT_EQ(view.inner.game, "g.exe");
  EXPECT_EQ(view.inner.editor, "f.lnk");
  EXPECT_EQ(view.inner.modules.items(), (std::vector<std::string>{"old", "m1", "m2"}));
  EXPECT_EQ(view.inner.modules.Selection(), 0);
}

TEST(OpenProject, GeometrySurvivesAnotherProjectInBetween) {
  TempDir dir;
  MemoryProjectView view;
  view.geometry = {480, 326, 200, 100};
  view.caption = dir.Path("first.txp");
  ASSERT_TRUE(SaveProject(view, [] { return std::optional<std::string>(); }));
  view.caption = dir.Path("second.txp");
  view.geometry = {600, 400, 5, 6};
  ASSERT_TRUE(SaveProject(view, [] { return std::optional<std::string>(); }));
  ASSERT_TRUE(OpenProject(view, dir.Path("first.txp")));
  EXPECT_EQ(view.geometry, (Geometry{480, 326, 200, 100}));
}

TEST(OpenProject, FileWithoutModulesLeavesTheListAsItIs) {
  TempDir dir;
  MemoryProjectView saved;
  saved.caption = dir.Path("empty.txp");
  ASSERT_TRUE(SaveProject(saved, [] { return std::optional<std::string>(); }));
  MemoryProjectView view;
  view.modules.Append("kept");
  ASSERT_TRUE(OpenProject(view, saved.caption));
  EXPECT_EQ(view.modules.items(), std::vector<std::string>{"kept"});
}

TEST(OpenProject, BadFileOrCancelChangesNothing) {
  TempDir dir;
  const std::string broken = dir.Write("broken.txp", EncodeProject(ProjectData{{1, 2, 3, 4}, "e", "g", "f", {"module"}}).substr(0, 40));
  for (std::optional<std::string> chosen : {std::optional<std::string>(broken), std::optional<std::string>(dir.Path("none.txp")),
                                            std::optional<std::string>()}) {
    RecordingView view;
    view.inner.modules.Append("old");
    auto r = OpenProject(view, chosen);
    EXPECT_EQ(r.ok(), !chosen.has_value());
    EXPECT_EQ(view.log, "");
    EXPECT_EQ(view.inner.caption, kDefaultTitle);
    EXPECT_EQ(view.inner.modules.items(), std::vector<std::string>{"old"});
    EXPECT_EQ(view.inner.game, "Velmoran.exe");
  }
}

}  // namespace
}  // namespace project
