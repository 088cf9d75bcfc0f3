/*
 * Checks how the window caption decides where a project is saved. SaveProject takes the caption:
 * the default title makes it ask for a name, anything else is used as the path without asking.
 * SaveProjectAs takes no caption and asks each time. Both give back the path written, an empty
 * optional when the user cancels, or an error; the path returned serves as the caption of the next
 * save.
 */
#include <gtest/gtest.h>

#include "project/project_state.h"
#include "error_text.h"
#include "temp_dir.h"

namespace project {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

using AskName = std::function<std::optional<std::string>()>;

// Stands in for the file dialog: std::nullopt plays Cancel. The counter is held by pointer, so it
// must outlive the returned function.
AskName Answer(std::optional<std::string> name, int* asked = nullptr) {
  return [name, asked] {
    if (asked) ++*asked;
    return name;
  };
}

ProjectData State(std::vector<std::string> modules = {}) {
  return ProjectData{
      {kDefaultHeight, kDefaultWidth, 100, 50}, "e.col", "g.exe", "Far.lnk", std::move(modules)};
}

TEST(ProjectState, TheDefaultTextsInCodePage1251AreDerivedFromTheirUtf8) {
  // Written out here by hand, once, as the check of the derivation.
  EXPECT_EQ(kDefaultTitle,
            "\xD1\xEA\xEB\xE5\xE8\xE2\xE0\xF2\xE5\xEB\xFC \xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE0\xF2"
            "\xE5\xEB\xFC \xEA\xEE\xEB\xEE\xED\xED\xE8\xE9 Velmoran");
  EXPECT_EQ(platform::ToCp1251(kDefaultOpponent).view(),
            "\xC2\xF0\xE0\xE6\xFC\xFF \xEA\xEE\xEB\xEE\xED\xED\xE8\xFF");
  // In code page 1251 Ё and ё lie outside the unbroken run of the other Russian letters, at A8 and
  // B8, so a plain offset would get them wrong.
  EXPECT_EQ(platform::ToCp1251("Ёж ёлка").view(), "\xA8\xE6 \xB8\xEB\xEA\xE0");
  // Where char is signed, 0xD1 reads as a negative number, and without the cast the comparison
  // would fail.
  EXPECT_EQ(static_cast<unsigned char>(kDefaultTitle.front()), 0xD1);
  EXPECT_TRUE(HasNoProjectFile(kDefaultTitle));
}

TEST(ProjectState, OnlyTheFirstByteOfTheCaptionTellsNoProject) {
  EXPECT_TRUE(HasNoProjectFile("\xD1 anything"));
  EXPECT_FALSE(HasNoProjectFile("C:\\war\\army.txp"));
  // An empty caption has no first byte to look at and does not count as the default title.
  EXPECT_FALSE(HasNoProjectFile(""));
}

TEST(SaveProject, AsksOnceThenWritesSilentlyToTheCaption) {
  TempDir dir;
  int asked = 0;
  const std::string path = dir.Path("army.txp");
  auto saved = SaveProject(kDefaultTitle, State({"a.txm"}), Answer(path, &asked));
  ASSERT_TRUE(saved) << testing_support::RenderBytes(saved.error());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(*saved, path);
  EXPECT_EQ(ReadFile(path), EncodeProject(State({"a.txm"})));

  // After New project the caption stays: the next Save rewrites the same
  // file, now without modules, and asks nothing.
  saved = SaveProject(path, State(), Answer("unused", &asked));
  ASSERT_TRUE(saved);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(*saved, path);
  EXPECT_EQ(ReadFile(path), EncodeProject(State()));
}

TEST(SaveProject, CancelWritesNothing) {
  TempDir dir;
  auto saved = SaveProject(kDefaultTitle, State(), Answer(std::nullopt));
  ASSERT_TRUE(saved);
  // Cancel is a success holding no path, so callers must test the inner optional before using it.
  EXPECT_EQ(*saved, std::nullopt);
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "");
}

TEST(SaveProject, FailureKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.Write("army.txp", "old");
  ProjectData state = State();
  state.game = std::string(1024, 'g');
  auto r = SaveProject(path, state, Answer("unused"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().file, path);
  EXPECT_EQ(ReadFile(path), "old");

  const std::string nowhere = dir.Path("missing/army.txp");
  // Here the path comes from the answer, not the caption, and the error must name that one.
  r = SaveProject(kDefaultTitle, State(), Answer(nowhere));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().file, nowhere);
}

TEST(SaveProjectAs, AsksWhateverTheCaptionAndLeavesTheOldFileAlone) {
  TempDir dir;
  const std::string old = dir.Write("army.txp", "old");
  const std::string copy = dir.Path("copy.txp");
  int asked = 0;
  auto saved = SaveProjectAs(State({"a.txm"}), Answer(copy, &asked));
  ASSERT_TRUE(saved) << testing_support::RenderBytes(saved.error());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(*saved, copy);
  EXPECT_EQ(ReadFile(copy), EncodeProject(State({"a.txm"})));
  EXPECT_EQ(ReadFile(old), "old");

  // The state now has no modules, unlike the one saved to copy.txp, so a write despite the cancel
  // would change that file.
  saved = SaveProjectAs(State(), Answer(std::nullopt, &asked));
  ASSERT_TRUE(saved);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(*saved, std::nullopt);
  EXPECT_EQ(ReadFile(copy), EncodeProject(State({"a.txm"})));
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "army.txp copy.txp");
}

TEST(SaveProject, GeometrySurvivesAnotherProjectInBetween) {
  TempDir dir;
  ProjectData first = State();
  first.geometry = {480, 326, 200, 100};
  // The caption is already a path, so the answer should go unused. If it were asked for, the
  // cancel would still pass this assertion, but no file would exist for the load below.
  ASSERT_TRUE(SaveProject(dir.Path("first.txp"), first, Answer(std::nullopt)));
  ProjectData second = State();
  second.geometry = {600, 400, 5, 6};
  ASSERT_TRUE(SaveProject(dir.Path("second.txp"), second, Answer(std::nullopt)));
  auto loaded = LoadProjectFile(dir.Path("first.txp"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->geometry, (Geometry{480, 326, 200, 100}));
}

}  // namespace
}  // namespace project
