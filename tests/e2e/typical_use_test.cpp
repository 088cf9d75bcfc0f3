// The road of a typical use: list and order the modules, pick the opponent,
// the game and the editor, save the project, glue and run the game.
#include "app_test.h"

#include <algorithm>

namespace e2e {
namespace {

using TypicalUse = AppTest;

const std::string kModuleA = "a1\r\na2\r\na3\r\n";
const std::string kModuleB = "b1\r\nb2\r\nb3\r\nb4\r\nb5\r\n";
const std::string kModuleC = "c1 without a line break";

TEST_F(TypicalUse, ModulesAreAddedInOrderAndMovedAndRemovedWithTheirButtons) {
  std::wstring a = MakeFile(L"alpha.txm", kModuleA);
  std::wstring b = MakeFile(L"beta part.txm", kModuleB);
  std::wstring c = MakeFile(L"gamma.txm", kModuleC);
  for (const std::wstring& path : {a, b, c}) {
    // Always the pattern, never the file chosen the time before.
    EXPECT_EQ(ChooseInDialog(kAddModule, path), L"*.txm");
  }
  EXPECT_EQ(app_->Items(), (std::vector<std::wstring>{a, b, c}));
  EXPECT_EQ(app_->Selection(), -1) << "adding selects nothing";

  struct Step {
    Command command;
    std::vector<std::wstring> items;
    int selection;
  };
  app_->ClickItem(2);
  ASSERT_EQ(app_->Selection(), 2);
  const Step steps[] = {
      {kMoveUp, {a, c, b}, 1},   {kMoveUp, {c, a, b}, 0},    // now first
      {kMoveUp, {c, a, b}, 0},                               // at the first: nothing
      {kMoveDown, {a, c, b}, 1}, {kMoveDown, {a, b, c}, 2},  // now last
      {kMoveDown, {a, b, c}, 2},                             // at the last: nothing
      {kMoveUp, {a, c, b}, 1},                               // up and down again
      {kMoveDown, {a, b, c}, 2},                             //   give the order back
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.command.name << " to selection " << step.selection);
    app_->Press(step.command);
    app_->Sync();
    EXPECT_EQ(app_->Items(), step.items);
    EXPECT_EQ(app_->Selection(), step.selection);
  }

  // The same module twice is listed twice.
  AddModule(a);
  EXPECT_EQ(app_->Items(), (std::vector<std::wstring>{a, b, c, a}));
  app_->ClickItem(1);
  app_->Press(kRemoveModule);
  app_->Sync();
  EXPECT_EQ(app_->Items(), (std::vector<std::wstring>{a, c, a}));

  // With nothing selected, Remove, Move up and Move down change nothing.
  Send(app_->Control(IDL_MODULES), LB_SETCURSEL, static_cast<WPARAM>(-1));
  for (const Command& command : {kRemoveModule, kMoveUp, kMoveDown}) {
    app_->Press(command);
    app_->Sync();
    EXPECT_EQ(app_->Items(), (std::vector<std::wstring>{a, c, a})) << command.name;
    EXPECT_EQ(app_->Selection(), -1);
  }
  ExpectNoDialog();
}

TEST_F(TypicalUse, PickSaveGlueAndRunStartsTheGameHiddenThenSendsF2AndMaximisesIt) {
  std::wstring a = MakeFile(L"alpha.txm", kModuleA);
  std::wstring b = MakeFile(L"beta part.txm", kModuleB);
  std::wstring c = MakeFile(L"gamma.txm", kModuleC);
  std::wstring opponent = MakeFile(L"enemy colony.col", "opponent");
  std::wstring game = CopyGameStandin();
  std::wstring editor = CopyEditorStandin();
  for (const std::wstring& path : {a, b, c}) AddModule(path);

  EXPECT_EQ(ChooseInDialog(kPickOpponent, opponent), L"*.col");
  EXPECT_EQ(ChooseInDialog(kPickGame, game), L"*.exe");
  EXPECT_EQ(ChooseInDialog(kPickEditor, editor), L"*.exe;*.lnk");
  EXPECT_EQ(app_->Text(IDE_OPPONENT_PATH), opponent);
  EXPECT_EQ(app_->Text(IDE_GAME_PATH), game);
  EXPECT_EQ(app_->Text(IDE_EDITOR_PATH), editor);

  // The first Save asks for the name and puts it into the caption.
  std::wstring project = *dir_ / L"my army.txp";
  EXPECT_EQ(ChooseInDialog(kSaveProject, project), L"*.txp");
  EXPECT_EQ(app_->Caption(), project);
  ProjectBytes expected = WithBounds(app_->Bounds(), {.opponent = Ansi(opponent),
                                                      .game = Ansi(game),
                                                      .editor = Ansi(editor),
                                                      .modules = {Ansi(a), Ansi(b), Ansi(c)}});
  EXPECT_EQ(ReadBytes(project), expected.Encode());

  // A later Save writes to the same file without asking.
  app_->ClickItem(2);
  app_->Press(kRemoveModule);
  app_->Sync();
  ASSERT_EQ(app_->Items(), (std::vector<std::wstring>{a, b}));
  expected.modules = {Ansi(a), Ansi(b)};
  app_->Press(kSaveProject);
  app_->Sync();
  ExpectNoDialog();
  EXPECT_EQ(ReadBytes(project), expected.Encode());
  EXPECT_EQ(app_->Caption(), project);

  // Glue and run.
  std::wstring glued = *dir_ / L"my army.txc";
  app_->Press(kGlueAndRun);
  ASSERT_TRUE(FirstGameMaximised()) << "the game did not get maximised";
  EXPECT_EQ(ReadBytes(glued), kModuleA + kModuleB);
  ExpectNoDialog();

  StandinRun run = GameRuns().at(0);
  EXPECT_EQ(run.Arguments(),
            (std::vector<std::string>{"-comp2", "0", Narrow(glued), Narrow(opponent), "0"}));
  std::string parameters = " -comp2 0 \"" + Narrow(glued) + "\" \"" + Narrow(opponent) + "\" 0";
  EXPECT_TRUE(run.cmdline.ends_with(parameters)) << run.cmdline;
  EXPECT_EQ(run.Rests("show"),
            (std::vector<std::string>{"useshowwindow 1 wShowWindow 0 nCmdShow 0"}));
  EXPECT_EQ(run.Rests("keydown"), (std::vector<std::string>{"wparam 0x71 lparam 0x0"}));
  EXPECT_EQ(run.Rests("maximized").front(), "zoomed 1 visible 1");
  // F2 first, then the maximising.
  auto order = std::find_if(run.entries.begin(), run.entries.end(), [](const LogEntry& e) {
    return e.event == "keydown" || e.event == "maximized";
  });
  ASSERT_NE(order, run.entries.end());
  EXPECT_EQ(order->event, "keydown");
  EXPECT_TRUE(log_.Runs("editor").empty());
}

// A module saved with Unix line ends: glued, then the question before the
// game; No starts nothing, Yes starts the game as ever.
TEST_F(TypicalUse, GlueAndRunAsksBeforeTheGameWhenAModuleIsNotAsTheGameReadsIt) {
  const std::wstring a = MakeFile(L"unix.txm", "a1\na2\n");
  const std::wstring b = MakeFile(L"beta.txm", kModuleB);
  AddModule(a);
  AddModule(b);
  app_->SetText(IDE_OPPONENT_PATH, MakeFile(L"enemy.col", "opponent"));
  app_->SetText(IDE_GAME_PATH, CopyGameStandin());
  const std::wstring question =
      L"Игра прочтёт модули не так, как они написаны:\n\nМодуль " + a +
      L": концы строк Unix (LF) — игра не увидит в нём строк, его текст сольётся со следующим "
      L"модулем. Сохраните его с концами строк Windows (CR LF).\n\nВсё равно запустить игру?";
  // Not saved: the colony named from the default title, in the current folder.
  std::string name(project::kDefaultTitle);
  name.back() = 'c';
  const std::wstring colony = *dir_ / platform::AnsiToWide(name);
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    std::filesystem::remove(colony);
    app_->Press(kGlueAndRun);
    EXPECT_EQ(AnswerQuestion(answer), question);
    // Glued before the question, whatever the answer.
    EXPECT_EQ(ReadBytes(colony), "a1\na2\n" + kModuleB);
  }
  // One game only, Yes's: the one that is shown.
  ASSERT_TRUE(FirstGameMaximised()) << "Yes did not start the game, or No started one";
  ExpectNoDialog();
}

TEST_F(TypicalUse, GlueAndRunAgainWhileTheGamesStayOpenRewritesTheColonyAndShowsEachNewGame) {
  std::wstring a = MakeFile(L"alpha.txm", kModuleA);
  std::wstring c = MakeFile(L"gamma.txm", kModuleC);
  std::wstring project = MakeFile(L"twice.txp", ProjectBytes{.top = 50,
                                                             .game = Ansi(CopyGameStandin()),
                                                             .modules = {Ansi(c), Ansi(a), Ansi(c)}}
                                                    .Encode());
  std::wstring glued = *dir_ / L"twice.txc";
  MakeFile(L"twice.txc", std::string(100000, 'x'));  // an older, longer colony
  ChooseInDialog(kOpenProject, project);
  ASSERT_EQ(app_->Caption(), project);

  for (std::size_t round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    const std::string before = DescribeGames(log_);
    app_->Press(kGlueAndRun);
    // gamma.txm, glued before alpha.txm, ends without its line end: asked
    // about, and started all the same.
    EXPECT_EQ(AnswerQuestion(IDYES),
              L"Игра прочтёт модули не так, как они написаны:\n\nМодуль " + c +
                  L": последняя строка без конца строки — игра сольёт её с первой строкой "
                  L"следующего модуля. Поставьте в конце модуля перевод строки (Enter) и "
                  L"сохраните его с концами строк Windows (CR LF).\n\nВсё равно запустить игру?");
    ASSERT_TRUE(WaitFor([&] {
      auto runs = GameRuns();
      return runs.size() == round && runs.back().Has("maximized");
    })) << "game "
        << round << " not started or not maximised.\nWhen Glue and run was pressed, " << before
        << "\nNow, " << DescribeGames(log_);
    // The line without a break runs straight into the next module.
    EXPECT_EQ(ReadBytes(glued), kModuleC + kModuleA + kModuleC);
    EXPECT_EQ(GameRuns().back().Arguments(),
              (std::vector<std::string>{"-comp2", "0", Narrow(glued), "e.col", "0"}));
    // The player reads the game's error while it stays open: each new
    // game gets its one F2, the older ones nothing more.
    for (const StandinRun& run : GameRuns()) {
      EXPECT_EQ(run.Rests("keydown").size(), 1u) << DescribeGames(log_);
      EXPECT_FALSE(run.Has("exit"));
    }
  }
  ExpectNoDialog();
}

TEST_F(TypicalUse, GlueAndRunBeforeAnySaveGluesIntoTheDefaultTitleInTheCurrentFolder) {
  // No project file yet: the colony is named from the default title, its
  // last letter made "c", relative to the program's current folder, and
  // the game gets that relative name.
  std::string name(project::kDefaultTitle);
  name.back() = 'c';
  const std::wstring colony = platform::AnsiToWide(name);
  std::wstring a = MakeFile(L"alpha.txm", kModuleA);
  AddModule(a);
  app_->SetText(IDE_GAME_PATH, CopyGameStandin());
  app_->SetText(IDE_OPPONENT_PATH, L"e.col");
  app_->Press(kGlueAndRun);
  ASSERT_TRUE(FirstGameMaximised()) << "the game did not get maximised";
  ExpectNoDialog();
  EXPECT_EQ(app_->Caption(), kDefaultTitle);
  EXPECT_EQ(ReadBytes(*dir_ / colony), kModuleA);
  EXPECT_EQ(GameRuns().at(0).Arguments(),
            (std::vector<std::string>{"-comp2", "0", Narrow(colony), "e.col", "0"}));
}

TEST_F(TypicalUse, AChosenShortcutGivesItsTarget) {
  std::wstring module = MakeFile(L"alpha.txm", kModuleA);
  std::wstring editor = CopyEditorStandin();
  std::wstring game = CopyGameStandin();
  ChooseInDialog(kPickEditor, MakeShortcut(L"my editor.lnk", editor));
  ChooseInDialog(kPickGame, MakeShortcut(L"My Game.LNK", game));
  ChooseInDialog(kAddModule, MakeShortcut(L"module.lnk", module));
  EXPECT_EQ(app_->Text(IDE_EDITOR_PATH), editor);
  EXPECT_EQ(app_->Text(IDE_GAME_PATH), game);
  EXPECT_EQ(app_->Items(), (std::vector<std::wstring>{module}));
}

}  // namespace
}  // namespace e2e
