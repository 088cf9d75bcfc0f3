// ColonyGlue.exe started with a project on its command line, as a
// shortcut, "Open with" or Far's command line starts it: the project opens
// as Open project opens a chosen one.
#include "app_test.h"

namespace e2e {
namespace {

class CommandLine : public AppTest {
 protected:
  // Starts the program anew in the test's folder with these arguments.
  void Restart(const std::vector<std::wstring>& arguments) {
    app_.reset();
    app_ = std::make_unique<App>(dir_->path(), log_.path(), arguments);
    ASSERT_NE(app_->main(), nullptr);
  }

  // The window as the program starts without a project.
  void ExpectDefaults() {
    EXPECT_EQ(app_->Caption(), kDefaultTitle);
    EXPECT_TRUE(app_->Items().empty());
    EXPECT_EQ(app_->Text(IDE_OPPONENT_PATH), kDefaultOpponent);
    EXPECT_EQ(app_->Text(IDE_GAME_PATH), kDefaultGame);
    EXPECT_EQ(app_->Text(IDE_EDITOR_PATH), kDefaultEditor);
    RECT r = app_->Bounds();
    EXPECT_EQ(r.right - r.left, 326);
    EXPECT_EQ(r.bottom - r.top, 480);
    EXPECT_NEAR(r.left, (GetSystemMetrics(SM_CXSCREEN) - 326) / 2, 1);
    EXPECT_NEAR(r.top, (GetSystemMetrics(SM_CYSCREEN) - 480) / 2, 1);
  }
};

const ProjectBytes kSaved{.height = 400,
                          .width = 350,
                          .left = 200,
                          .opponent = "Z:\\enemies\\red army.col",
                          .game = "C:\\games\\v.exe",
                          .modules = {"C:\\mods\\one.txm", "C:\\mods\\two two.txm"}};

TEST_F(CommandLine, OpensTheProjectGivenRelativeToTheCurrentFolderAndShowsItsFullPath) {
  const std::wstring project = MakeFile(L"my army.txp", kSaved.Encode());
  MakeFile(L"other.txp", AnotherProject({"x.txm"}).Encode());
  // Only the first argument counts.
  for (const std::vector<std::wstring>& arguments :
       {std::vector<std::wstring>{L"my army.txp"}, {L"my army.txp", L"other.txp"}, {project}}) {
    SCOPED_TRACE(Narrow(arguments.front()) + " and " + std::to_string(arguments.size() - 1) +
                 " more");
    Restart(arguments);
    ExpectNoDialog();
    EXPECT_EQ(app_->Caption(), project);
    EXPECT_EQ(app_->Items(),
              (std::vector<std::wstring>{L"C:\\mods\\one.txm", L"C:\\mods\\two two.txm"}));
    EXPECT_EQ(app_->Text(IDE_OPPONENT_PATH), L"Z:\\enemies\\red army.col");
    EXPECT_EQ(app_->Text(IDE_GAME_PATH), L"C:\\games\\v.exe");
    RECT bounds = app_->Bounds();
    RECT wanted{200, 100, 200 + 350, 100 + 400};
    EXPECT_TRUE(EqualRect(&bounds, &wanted))
        << bounds.left << "," << bounds.top << " " << bounds.right - bounds.left << "x"
        << bounds.bottom - bounds.top;
  }
  // It is the current project: Save writes it without a dialog.
  app_->Press(kNewProject);
  app_->Press(kSaveProject);
  app_->Sync();
  ExpectNoDialog();
  ProjectBytes emptied = kSaved;
  emptied.modules.clear();
  EXPECT_EQ(ReadBytes(project), emptied.Encode());
}

TEST_F(CommandLine, AWindowNoMonitorShowsComesOntoTheScreenBeforeItFirstShows) {
  const RECT area = PrimaryWorkArea();
  const ProjectBytes unplugged{
      .left = 3000, .top = 2000, .opponent = "o", .game = "g", .editor = "e"};
  const ProjectBytes partly{.left = -100, .top = 50, .opponent = "o", .game = "g", .editor = "e"};
  MakeFile(L"unplugged.txp", unplugged.Encode());
  MakeFile(L"partly.txp", partly.Encode());
  Restart({L"unplugged.txp"});
  ExpectNoDialog();
  ExpectBounds(RECT{area.right - 326, area.bottom - 480, area.right, area.bottom});
  EXPECT_TRUE(IsWindowVisible(app_->main()));
  EXPECT_EQ(ReadBytes(*dir_ / L"unplugged.txp"), unplugged.Encode());
  Restart({L"partly.txp"});
  ExpectNoDialog();
  ExpectBounds(RECT{-100, 50, -100 + 326, 50 + 480});
}

TEST_F(CommandLine, AProjectThatCannotBeOpenedIsReportedAndTheWindowKeepsItsDefaults) {
  MakeFile(L"broken.txp", kSaved.Encode().substr(0, 21));
  MakeFolder(L"folder.txp");
  const std::wstring outside = NameOutsideTheCodePage(L".txp");
  ASSERT_FALSE(outside.empty());
  MakeFile(outside, kSaved.Encode());
  const struct {
    std::wstring argument;
    std::vector<std::wstring> told;
  } cases[] = {
      {L"missing.txp", {*dir_ / L"missing.txp", L"файл не найден"}},
      {L"broken.txp", {*dir_ / L"broken.txp"}},
      {L"folder.txp", {*dir_ / L"folder.txp"}},
      {outside,
       {L"Путь " + (*dir_ / outside).wstring() +
        L" нельзя передать: в нём есть символы вне кодовой страницы системы."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.argument));
    Restart({c.argument});
    ExpectErrorBox(c.told);
    ExpectDefaults();
    ExpectNoDialog();
  }
}

}  // namespace
}  // namespace e2e
