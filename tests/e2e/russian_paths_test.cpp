// Our players' own setting: Windows with ANSI code page 1251 and colonies,
// games and editors in folders with Russian names. Each path must come
// through the file dialogs, the project file, the caption, the game's and
// the editor's command lines exactly. These tests mean something only
// under code page 1251 and are skipped under any other; ./test runs the
// whole suite a second time under 1251 (tools/wine-session --cp1251).
#include "app_test.h"

#include <algorithm>

namespace e2e {
namespace {

// Module A holds lines 1-3 of the glued colony, module B lines 4-8.
const std::string kModuleA = "a1\r\na2\r\na3\r\n";
const std::string kModuleB = "b1\r\nb2\r\nb3\r\nb4\r\nb5\r\n";

// The caption in the system's ANSI code page, as GetWindowTextA gives it.
std::string AnsiCaption(HWND window) {
  char text[4096];
  int n = GetWindowTextA(window, text, sizeof text);
  return std::string(text, static_cast<std::size_t>(std::max(n, 0)));
}

class RussianPaths : public AppTest {
 protected:
  void SetUp() override {
    if (GetACP() != 1251) {
      GTEST_SKIP() << "Russian paths need ANSI code page 1251; this system has " << GetACP()
                   << " (tools/wine-session --cp1251 gives 1251)";
    }
    AppTest::SetUp();
    if (HasFatalFailure()) return;
    // Ё, ё and я are the edges of the code page: 0xA8, 0xB8 and 0xFF.
    MakeFolder(L"Колонии");
    MakeFolder(L"Враги");
    MakeFolder(L"Игры");
    MakeFolder(L"Игры\\Велморан");
    MakeFolder(L"Программы");
    MakeFolder(L"Программы\\Фар менеджер");
    a_ = MakeFile(L"Колонии\\армия.txm", kModuleA);
    b_ = MakeFile(L"Колонии\\Ёлки и ёжики.txm", kModuleB);
    opponent_ = MakeFile(L"Враги\\Чужая колония.col", "opponent");
    game_ = CopyStandinAs(GameStandinExe(), L"Игры\\Велморан\\game-standin.exe");
    editor_ = CopyStandinAs(EditorStandinExe(), L"Программы\\Фар менеджер\\editor-standin.exe");
  }

  // The project file with this test's paths, as the program must write it
  // under code page 1251.
  ProjectBytes Project(const RECT& bounds, const std::vector<std::wstring>& modules) const {
    ProjectBytes p = WithBounds(
        bounds, {.opponent = Cp1251(opponent_), .game = Cp1251(game_), .editor = Cp1251(editor_)});
    for (const std::wstring& m : modules) p.modules.push_back(Cp1251(m));
    return p;
  }

  std::wstring a_, b_, opponent_, game_, editor_;
};

TEST_F(RussianPaths, ChosenInTheDialogsSavedInCodePage1251AndOpenedAgain) {
  for (const std::wstring& module : {a_, b_}) AddModule(module);
  ChooseInDialog(kPickOpponent, opponent_);
  ChooseInDialog(kPickGame, game_);
  ChooseInDialog(kPickEditor, editor_);
  EXPECT_EQ(app_->Items(), (std::vector<std::wstring>{a_, b_}));
  EXPECT_EQ(app_->Text(IDE_OPPONENT_PATH), opponent_);
  EXPECT_EQ(app_->Text(IDE_GAME_PATH), game_);
  EXPECT_EQ(app_->Text(IDE_EDITOR_PATH), editor_);

  // The default title, read in this code page, is the program's own bytes
  // of it: its first byte 0xD1 tells Save that no project file is current.
  EXPECT_EQ(AnsiCaption(app_->main()), project::kDefaultTitle);
  ASSERT_EQ(static_cast<unsigned char>(project::kDefaultTitle.front()), 0xD1);

  // So the first Save asks for the name...
  std::wstring project = *dir_ / L"Проект.txp";
  EXPECT_EQ(ChooseInDialog(kSaveProject, project), L"*.txp");
  EXPECT_EQ(app_->Caption(), project);
  EXPECT_EQ(AnsiCaption(app_->main()), Cp1251(project));
  ProjectBytes expected = Project(app_->Bounds(), {a_, b_});
  EXPECT_EQ(ReadBytes(project), expected.Encode());
  // ("армия.txm" in code page 1251, written out once by hand.)
  EXPECT_TRUE(expected.modules.at(0).ends_with("\\\xE0\xF0\xEC\xE8\xFF.txm"));

  // ...and a later one does not: the caption is a path now.
  app_->ClickItem(0);
  app_->Press(kRemoveModule);
  app_->Sync();
  app_->Press(kSaveProject);
  app_->Sync();
  ExpectNoDialog();
  EXPECT_EQ(ReadBytes(project), Project(app_->Bounds(), {b_}).Encode());

  // The program started afresh opens it with every path as it was.
  app_.reset();
  app_ = std::make_unique<App>(dir_->path(), log_.path());
  ASSERT_NE(app_->main(), nullptr);
  EXPECT_EQ(ChooseInDialog(kOpenProject, project), L"*.txp");
  ExpectNoDialog();
  EXPECT_EQ(app_->Caption(), project);
  EXPECT_EQ(app_->Items(), (std::vector<std::wstring>{b_}));
  EXPECT_EQ(app_->Text(IDE_OPPONENT_PATH), opponent_);
  EXPECT_EQ(app_->Text(IDE_GAME_PATH), game_);
  EXPECT_EQ(app_->Text(IDE_EDITOR_PATH), editor_);
  app_->Press(kSaveProject);
  app_->Sync();
  ExpectNoDialog();
}

TEST_F(RussianPaths, GlueAndRunGivesTheGameEachRussianPathAsOneArgument) {
  MakeFolder(L"Мои колонии");
  RECT at{100, 50, 426, 530};
  std::wstring project = MakeFile(L"Мои колонии\\Армия Севера.txp", Project(at, {b_, a_}).Encode());
  std::wstring glued = *dir_ / L"Мои колонии\\Армия Севера.txc";
  ChooseInDialog(kOpenProject, project);
  ASSERT_EQ(app_->Caption(), project);

  app_->Press(kGlueAndRun);
  ASSERT_TRUE(FirstGameMaximised()) << "the game did not get maximised";
  ExpectNoDialog();
  EXPECT_EQ(ReadBytes(glued), kModuleB + kModuleA);
  StandinRun run = GameRuns().at(0);
  EXPECT_EQ(run.args.at(0), Narrow(game_));
  EXPECT_EQ(run.Arguments(),
            (std::vector<std::string>{"-comp2", "0", Narrow(glued), Narrow(opponent_), "0"}));
  EXPECT_EQ(run.Rests("keydown"), (std::vector<std::string>{"wparam 0x71 lparam 0x0"}));
}

TEST_F(RussianPaths, AProjectOnTheCommandLineArrivesWholeAndOpens) {
  MakeFolder(L"Мои колонии");
  RECT at{100, 50, 426, 530};
  std::wstring project = MakeFile(L"Мои колонии\\Армия Севера.txp", Project(at, {b_, a_}).Encode());
  // As Far's command line or a shortcut gives it: relative to the current
  // folder, read by the program as wide text.
  app_.reset();
  app_ = std::make_unique<App>(dir_->path(), log_.path(),
                               std::vector<std::wstring>{L"Мои колонии\\Армия Севера.txp"});
  ASSERT_NE(app_->main(), nullptr);
  ExpectNoDialog();
  EXPECT_EQ(app_->Caption(), project);
  EXPECT_EQ(AnsiCaption(app_->main()), Cp1251(project));
  EXPECT_EQ(app_->Items(), (std::vector<std::wstring>{b_, a_}));
  EXPECT_EQ(app_->Text(IDE_OPPONENT_PATH), opponent_);
  EXPECT_EQ(app_->Text(IDE_GAME_PATH), game_);
  EXPECT_EQ(app_->Text(IDE_EDITOR_PATH), editor_);
  RECT bounds = app_->Bounds();
  EXPECT_TRUE(EqualRect(&bounds, &at));

  app_->Press(kGlueAndRun);
  ASSERT_TRUE(FirstGameMaximised()) << "the game did not get maximised";
  EXPECT_EQ(ReadBytes(*dir_ / L"Мои колонии\\Армия Севера.txc"), kModuleB + kModuleA);
}

TEST_F(RussianPaths, TheEditorGetsTheRussianModulePathAsOneArgument) {
  AddModule(a_);
  AddModule(b_);
  // Glued and run before the lookups, as players do: the line numbers are
  // the colony's.
  app_->SetText(IDE_GAME_PATH, game_);
  app_->Press(kGlueAndRun);
  ASSERT_TRUE(FirstGameMaximised()) << "the game did not get maximised";
  app_->SetText(IDE_EDITOR_PATH, editor_);
  const struct {
    const wchar_t* typed;
    std::vector<std::string> args;
  } cases[] = {
      {L"3", {"/e3", Narrow(a_)}},
      {L"4", {"/e1", Narrow(b_)}},
      {L"8", {"/e5", Narrow(b_)}},
  };
  std::size_t started = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.typed));
    FindErrorLine(c.typed);
    auto runs = EditorRuns();
    ExpectNoDialog();
    ASSERT_EQ(runs.size(), ++started) << "no editor was started";
    EXPECT_EQ(runs.back().args.at(0), Narrow(editor_));
    EXPECT_EQ(runs.back().Arguments(), c.args);
  }
  app_->DoubleClickItem(1);
  auto runs = EditorRuns();
  ASSERT_EQ(runs.size(), ++started) << "the double click started no editor";
  EXPECT_EQ(runs.back().Arguments(), (std::vector<std::string>{"/e", Narrow(b_)}));
  ExpectNoDialog();
}

// Any code page: a chosen path with a character the system's code page
// cannot hold cannot be handed on, and is refused with its name.
using OutsideTheCodePage = AppTest;

TEST_F(OutsideTheCodePage, AChosenPathIsRefusedNamingIt) {
  const std::wstring name = NameOutsideTheCodePage(L".txm");
  ASSERT_FALSE(name.empty());
  std::wstring module = MakeFile(name, "m\r\n");
  WindowState before = State();
  app_->Press(kAddModule);
  HWND dlg = app_->WaitDialog();
  ASSERT_NE(dlg, nullptr);
  dialog::ChooseFile(dlg, module);
  app_->WaitClosed(dlg);
  ExpectErrorBox({module, L"вне кодовой страницы"});
  EXPECT_EQ(State(), before);
}

}  // namespace
}  // namespace e2e
