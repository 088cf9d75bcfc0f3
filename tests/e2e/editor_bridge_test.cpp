// The editor bridge: Find error line and the double click on a module,
// with the editor stand-in in the editor's place.
#include "app_test.h"

#include <cstdint>
#include <optional>

#include "colony/gluer.h"
#include "colony/line_words.h"
#include "platform/encoding.h"
#include "platform/owners_win32.h"

namespace e2e {
namespace {

// Module A holds lines 1-3 of the glued colony, module B lines 4-8.
const std::string kModuleA = "a1\r\na2\r\na3\r\n";
const std::string kModuleB = "b1\r\nb2\r\nb3\r\nb4\r\nb5\r\n";

// The colony glued before any project is saved: named from the default
// title's bytes, as the system's code page reads them, in the program's
// current folder.
std::wstring DefaultColonyName() {
  return platform::AnsiToWide(colony::GluedColonyPath(std::string(project::kDefaultTitle)));
}

class EditorBridge : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (HasFatalFailure()) return;
    a_ = MakeFile(L"alpha.txm", kModuleA);
    b_ = MakeFile(L"beta part.txm", kModuleB);
    AddModule(a_);
    AddModule(b_);
    // The colony of these modules, as a glue before any project is saved
    // leaves it: the game's line numbers are its lines.
    MakeFile(DefaultColonyName(), kModuleA + kModuleB);
    // Typed into the field rather than picked: the field's text is used as
    // it stands.
    editor_ = CopyEditorStandin();
    app_->SetText(IDE_EDITOR_PATH, editor_);
  }

  std::wstring a_, b_, editor_;
};

TEST_F(EditorBridge, FindErrorLineOpensTheModuleAtItsOwnLine) {
  struct Case {
    std::wstring typed;
    std::vector<std::string> args;  // empty: no editor started
    std::wstring box;               // the error box instead, if any
  };
  std::string a = Narrow(a_), b = Narrow(b_);
  const std::wstring pastTheEnd = L"Строка 9 не найдена: в колонии 8 строк.";
  const Case cases[] = {
      {L"4", {"/e1", b}, {}},  {L"3", {"/e3", a}, {}},   {L"8", {"/e5", b}, {}},
      {L"1", {"/e1", a}, {}},  {L"9", {}, pastTheEnd},   {L"0", {}, {}},
      {L"-1", {}, {}},         {L"  4", {"/e1", b}, {}}, {L"+7", {"/e4", b}, {}},
      {L"$8", {"/e5", b}, {}}, {L"0x2", {"/e2", a}, {}},
  };
  std::size_t started = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + Narrow(c.typed) + "\"");
    InputSeen seen = FindErrorLine(c.typed);
    // Every time "0", wholly selected: the number typed before is forgotten.
    EXPECT_EQ(seen.caption, L"Поиск");
    EXPECT_EQ(seen.prompt, L"Номер строки с ошибкой:");
    EXPECT_EQ(seen.text, L"0");
    EXPECT_EQ(seen.selStart, 0u);
    EXPECT_EQ(seen.selEnd, 1u);
    if (!c.box.empty()) {
      const dialog::MessageBoxView box = AnswerErrorBox();
      EXPECT_EQ(box.text, c.box);
      EXPECT_TRUE(box.onlyOk);
    }
    auto runs = EditorRuns();
    ExpectNoDialog();
    if (c.args.empty()) {
      EXPECT_EQ(runs.size(), started) << "an editor was started";
      continue;
    }
    ASSERT_EQ(runs.size(), ++started) << "no editor was started";
    EXPECT_EQ(runs.back().Arguments(), c.args);
    EXPECT_EQ(runs.back().args.at(0), Narrow(editor_));
  }
  EXPECT_TRUE(GameRuns().empty());
}

TEST_F(EditorBridge, TextThatIsNoNumberShowsTheConversionErrorAndChangesNothing) {
  WindowState before = State();
  for (const std::wstring typed : {L"12a", L"12 ", L"", L"4x"}) {
    SCOPED_TRACE("typed \"" + Narrow(typed) + "\"");
    FindErrorLine(typed);
    dialog::MessageBoxView box = AnswerErrorBox();
    EXPECT_EQ(box.text, L"'" + typed + L"' is not a valid integer value.");
    EXPECT_EQ(box.caption, kAppTitle);
    EXPECT_TRUE(box.stopIcon);
    EXPECT_TRUE(box.onlyOk);
    EXPECT_EQ(State(), before);
  }
  EXPECT_TRUE(EditorRuns().empty());
  // After OK the window works as before.
  FindErrorLine(L"5");
  auto runs = EditorRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Arguments(), (std::vector<std::string>{"/e2", Narrow(b_)}));
}

TEST_F(EditorBridge, CancellingTheLineDialogStartsNothing) {
  WindowState before = State();
  app_->Press(kFindErrorLine);
  HWND dlg = app_->WaitDialog();
  ASSERT_NE(dlg, nullptr);
  Send(GetDlgItem(dlg, IDC_INPUTQUERY_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"4"));
  dialog::Cancel(dlg);
  app_->WaitClosed(dlg);
  EXPECT_TRUE(EditorRuns().empty());
  EXPECT_EQ(State(), before);
  ExpectNoDialog();
}

TEST_F(EditorBridge, DoubleClickOpensTheModuleWithoutALine) {
  app_->DoubleClickItem(1);
  auto runs = EditorRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Arguments(), (std::vector<std::string>{"/e", Narrow(b_)}));
  EXPECT_EQ(app_->Selection(), 1);

  app_->DoubleClickItem(0);
  runs = EditorRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].Arguments(), (std::vector<std::string>{"/e", Narrow(a_)}));

  // The list's double-click notice with nothing selected opens nothing.
  HWND lb = app_->Control(IDL_MODULES);
  Send(lb, LB_SETCURSEL, static_cast<WPARAM>(-1));
  Post(app_->main(), WM_COMMAND, MAKEWPARAM(IDL_MODULES, LBN_DBLCLK), reinterpret_cast<LPARAM>(lb));
  EXPECT_EQ(EditorRuns().size(), 2u);
  ExpectNoDialog();
}

// The raw command line the editor got, after the program's own name.
std::string ParametersOf(const StandinRun& run) {
  const std::string& line = run.cmdline;
  const std::size_t program = line.starts_with('"') ? line.find('"', 1) + 1 : line.find(' ');
  const std::size_t start = line.find_first_not_of(' ', program);
  return start == std::string::npos ? std::string() : line.substr(start);
}

TEST_F(EditorBridge, FarGetsThePathAsItStandsQuotedOnlyWhereASpaceWouldSplitItShownNormally) {
  // alpha.txm named as the project stores it, relative, without a space;
  // beta's full path has the spaces of the test's folder.
  std::wstring project = MakeFile(
      L"relative.txp",
      ProjectBytes{.game = "g.exe", .editor = Ansi(editor_), .modules = {"alpha.txm", Ansi(b_)}}
          .Encode());
  MakeFile(L"relative.txc", kModuleA + kModuleB);
  app_->Press(kNewProject);
  ChooseInDialog(kOpenProject, project);
  ASSERT_EQ(app_->Items(), (std::vector<std::wstring>{L"alpha.txm", b_}));
  const std::string b = Narrow(b_);
  const struct {
    const char* what;
    std::wstring line;  // empty: a double click on item
    int item;
    std::string parameters;
  } cases[] = {
      {"a line in a path without a space", L"2", 0, "/e2 alpha.txm"},
      {"a path without a space", L"", 0, "/e alpha.txm"},
      {"a line in a path with spaces", L"5", 1, "/e2 \"" + b + "\""},
      {"a path with spaces", L"", 1, "/e \"" + b + "\""},
  };
  std::size_t started = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.line.empty()) {
      app_->DoubleClickItem(c.item);
    } else {
      FindErrorLine(c.line);
    }
    auto runs = EditorRuns();
    ASSERT_EQ(runs.size(), ++started) << "no editor was started";
    EXPECT_EQ(ParametersOf(runs.back()), c.parameters) << runs.back().cmdline;
    EXPECT_EQ(runs.back().Rests("show"),
              (std::vector<std::string>{"useshowwindow 1 wShowWindow 1 nCmdShow 1"}))
        << "not shown normally (SW_SHOWNORMAL)";
  }
  ExpectNoDialog();
}

// The editor as players have it: the default text "Far.lnk", a shortcut in
// the program's current folder (the test's folder, where the program is
// started), started through the shell with the module's parameters, over
// and over as a player mends one error after another.
class FarShortcut : public AppTest {};

TEST_F(FarShortcut, FindErrorLineAndTheDoubleClickStartTheShortcutsTargetEveryTime) {
  ASSERT_EQ(app_->Text(IDE_EDITOR_PATH), kDefaultEditor);
  ASSERT_EQ(kDefaultEditor, L"Far.lnk");
  const std::wstring editor = CopyEditorStandin();
  MakeShortcut(L"Far.lnk", editor);
  MakeFile(L"alpha.txm", kModuleA);
  const std::wstring b = MakeFile(L"beta part.txm", kModuleB);
  // alpha.txm as the project stores it, relative, without a space;
  // beta's full path has the spaces of the test's folder. The editor
  // is the project's own default.
  const std::wstring project = MakeFile(L"far.txp", ProjectBytes{.game = "g.exe",
                                                                 .editor = Ansi(kDefaultEditor),
                                                                 .modules = {"alpha.txm", Ansi(b)}}
                                                        .Encode());
  MakeFile(L"far.txc", kModuleA + kModuleB);
  app_->Press(kNewProject);
  ChooseInDialog(kOpenProject, project);
  ASSERT_EQ(app_->Items(), (std::vector<std::wstring>{L"alpha.txm", b}));
  ASSERT_EQ(app_->Text(IDE_EDITOR_PATH), L"Far.lnk");
  const std::string quotedB = "\"" + Narrow(b) + "\"";
  enum class Way { kFindErrorLine, kDoubleClick, kEnter };
  const struct {
    const char* what;
    Way way;
    std::wstring line;
    int item;
    std::string parameters;
  } cases[] = {
      {"a line in a path without a space", Way::kFindErrorLine, L"2", 0, "/e2 alpha.txm"},
      {"a line in a path with spaces", Way::kFindErrorLine, L"5", 1, "/e2 " + quotedB},
      {"a double click, a path without a space", Way::kDoubleClick, L"", 0, "/e alpha.txm"},
      {"a double click, a path with spaces", Way::kDoubleClick, L"", 1, "/e " + quotedB},
      {"Enter, a path with spaces", Way::kEnter, L"", 1, "/e " + quotedB},
  };
  // The stand-in's raw command line: its own path as the shortcut names
  // it, spaces, the parameters exactly as the program passed them, and at
  // most spaces after them. Wine 8 puts two spaces before the parameters
  // (the link's own arguments, empty, a space, ours); Windows documents a
  // trailing space on the command line of an executable started with
  // "open".
  const std::string program = "\"" + Narrow(editor) + "\"";
  const auto parametersOf = [&](const std::string& line) -> std::string {
    if (!line.starts_with(program + " ")) return "(not started as " + program + ") " + line;
    const std::size_t start = line.find_first_not_of(' ', program.size());
    const std::size_t end = line.find_last_not_of(' ');
    return start == std::string::npos ? std::string() : line.substr(start, end + 1 - start);
  };
  std::size_t started = 0;
  for (int pass = 1; pass <= 3; ++pass) {
    for (const auto& c : cases) {
      SCOPED_TRACE("pass " + std::to_string(pass) + ": " + c.what);
      switch (c.way) {
        case Way::kFindErrorLine: FindErrorLine(c.line); break;
        case Way::kDoubleClick: app_->DoubleClickItem(c.item); break;
        case Way::kEnter:
          app_->ClickItem(c.item);
          app_->PressKey(VK_RETURN);
          break;
      }
      auto runs = EditorRuns();
      ASSERT_EQ(runs.size(), ++started) << "Far.lnk started no editor";
      EXPECT_EQ(parametersOf(runs.back().cmdline), c.parameters) << runs.back().cmdline;
      ExpectNoDialog();
    }
  }
  EXPECT_TRUE(GameRuns().empty());
}

TEST_F(EditorBridge, ANumberThatIsNotValidIsToldBeforeAnyModuleIsLookedAt) {
  // Shown for an empty list, and for a list whose first module is missing:
  // the number is read first, so the missing module is never reached.
  const struct {
    const char* what;
    std::vector<std::string> modules;
  } cases[] = {
      {"an empty list", {}},
      {"a missing first module", {Ansi(*dir_ / L"gone.txm"), Ansi(a_)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app_->Press(kNewProject);
    ChooseInDialog(
        kOpenProject,
        MakeFile(
            L"numbers.txp",
            ProjectBytes{.game = "g.exe", .editor = Ansi(editor_), .modules = c.modules}.Encode()));
    ASSERT_EQ(app_->Items().size(), c.modules.size());
    for (const std::wstring typed : {L"12a", L""}) {
      FindErrorLine(typed);
      dialog::MessageBoxView box = AnswerErrorBox();
      EXPECT_EQ(box.text, L"'" + typed + L"' is not a valid integer value.");
      ExpectNoDialog();
    }
  }
  EXPECT_TRUE(EditorRuns().empty());
}

TEST_F(EditorBridge, AMissingModuleBeforeTheLineIsReported) {
  std::wstring missing = *dir_ / L"gone.txm";
  AddModule(missing);
  app_->ClickItem(2);
  app_->Press(kMoveUp);
  app_->Press(kMoveUp);
  app_->Sync();
  ASSERT_EQ(app_->Items(), (std::vector<std::wstring>{missing, a_, b_}));
  FindErrorLine(L"2");
  ExpectErrorBox({missing});
  EXPECT_TRUE(EditorRuns().empty());
}

TEST_F(EditorBridge, AnEditorThatCannotBeStartedIsReportedWithItsPath) {
  std::wstring nowhere = *dir_ / L"no such editor.exe";
  app_->SetText(IDE_EDITOR_PATH, nowhere);
  app_->DoubleClickItem(0);
  ExpectErrorBox({nowhere});
  FindErrorLine(L"2");
  ExpectErrorBox({nowhere});
  EXPECT_TRUE(EditorRuns().empty());
  // A working path again, and it works.
  app_->SetText(IDE_EDITOR_PATH, editor_);
  FindErrorLine(L"2");
  auto runs = EditorRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Arguments(), (std::vector<std::string>{"/e2", Narrow(a_)}));
}

// Dates the file at path a year ahead of the clock, its bytes untouched.
void DateAYearAhead(const std::wstring& path) {
  const platform::UniqueHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file) << Narrow(path);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks;
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  ticks.QuadPart += 365ull * 24 * 3600 * 10000000;
  const FILETIME ahead{ticks.LowPart, ticks.HighPart};
  ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &ahead));
}

HWND GameWindow(const StandinRun& run) {
  auto logged = run.Rests("window");
  if (logged.empty()) return nullptr;
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(logged[0], nullptr, 16)));
}

// The player's loop, three times over: glue and run, look up lines while
// the game is open (a fresh colony: no question, even with modules dated in
// the future; past its end: how many lines it has), mend the module and look
// again: a line that moved is opened where it went with no question, a line
// itself edited is asked about first, a line past the end names the change
// after the count; end the game, glue again.
TEST_F(EditorBridge, TheLineTheGameReportedIsOpenedWhereItIsNow) {
  app_->SetText(IDE_GAME_PATH, CopyGameStandin());
  const std::string b = Narrow(b_);
  auto lines = [](const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& line : list) text += line + "\r\n";
    return text;
  };
  std::vector<std::string> glued = {"b1", "b2", "b3", "b4", "b5"};
  std::size_t editors = 0;
  for (std::size_t pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(::testing::Message() << "pass " << pass + 1);
    MakeFile(L"beta part.txm", lines(glued));
    app_->Press(kGlueAndRun);
    ASSERT_TRUE(WaitFor([&] {
      auto runs = GameRuns();
      return runs.size() == pass + 1 && runs.back().Has("maximized");
    })) << DescribeGames(log_);
    ExpectNoDialog();
    DateAYearAhead(a_);
    DateAYearAhead(b_);
    const int total = 3 + static_cast<int>(glued.size());
    const std::wstring count = std::to_wstring(total);

    // B's line 3, the line the game reports.
    FindErrorLine(L"6");
    auto runs = EditorRuns();
    ExpectNoDialog();
    ASSERT_EQ(runs.size(), ++editors) << "a fresh colony, yet no editor at once";
    EXPECT_EQ(runs.back().Arguments(), (std::vector<std::string>{"/e3", b}));
    const std::wstring past = std::to_wstring(total + 1);
    FindErrorLine(past);
    EXPECT_EQ(AnswerErrorBox().text, L"Строка " + past + L" не найдена: в колонии " +
                                         Widen(colony::LinesInWords(total)) + L".");
    ExpectNoDialog();

    // Two lines mended in at B's top: the line moved, and is opened where it
    // went, at once.
    std::vector<std::string> mended = {"mend " + std::to_string(pass), "more"};
    mended.insert(mended.end(), glued.begin(), glued.end());
    MakeFile(L"beta part.txm", lines(mended));
    FindErrorLine(L"3");  // module A comes before the change
    ASSERT_EQ(EditorRuns().size(), ++editors);
    ExpectNoDialog();
    FindErrorLine(L"6");
    runs = EditorRuns();
    ExpectNoDialog();
    ASSERT_EQ(runs.size(), ++editors) << "a line that moved, yet no editor at once";
    EXPECT_EQ(runs.back().Arguments(), (std::vector<std::string>{"/e5", b}));

    // The line itself edited: asked first, naming where it is now.
    mended[4] = "b3 mended";
    MakeFile(L"beta part.txm", lines(mended));
    const std::wstring question = L"Строка 6 колонии (при склейке " + b_ +
                                  L":3) изменена после склейки: теперь это строка 5 модуля " + b_ +
                                  L".\n\nОткрыть модуль всё равно?";
    FindErrorLine(L"6");
    EXPECT_EQ(AnswerQuestion(IDNO), question);
    EXPECT_EQ(EditorRuns().size(), editors) << "No started the editor";
    FindErrorLine(L"6");
    EXPECT_EQ(AnswerQuestion(IDYES), question);
    runs = EditorRuns();
    ASSERT_EQ(runs.size(), ++editors) << "Yes did not start the editor";
    EXPECT_EQ(runs.back().Arguments(), (std::vector<std::string>{"/e5", b}));
    // Past the end: the colony's count, which the glue's record knows.
    FindErrorLine(past);
    const dialog::MessageBoxView box = AnswerErrorBox();
    EXPECT_EQ(box.text, L"Строка " + past + L" не найдена: в колонии " +
                            Widen(colony::LinesInWords(total)) + L".");
    EXPECT_TRUE(box.onlyOk) << "a question where nothing was found";
    ExpectNoDialog();
    EXPECT_EQ(EditorRuns().size(), editors);

    // The player ends the game before the next glue, or its window, found
    // first, would take the next game's F2.
    HWND window = GameWindow(GameRuns().back());
    ASSERT_TRUE(IsWindow(window));
    Post(window, WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return GameRuns().back().Has("exit") && RunningGames().empty(); }))
        << DescribeGames(log_);
    glued = mended;
  }
}

// The list reordered since the glue: every line is opened where it went.
// A module removed: its lines are in no module of the project now, and the
// window, which glued the list, names it. No colony at all: the modules as
// they are count the line, and the window asks, saying so.
TEST_F(EditorBridge, ReorderedOrRemovedModulesAndAMissingColonyAreSaidAsTheyAre) {
  const std::wstring project = MakeFile(
      L"army.txp",
      ProjectBytes{
          .top = 50, .game = "g.exe", .editor = Ansi(editor_), .modules = {Ansi(a_), Ansi(b_)}}
          .Encode());
  app_->Press(kNewProject);
  ChooseInDialog(kOpenProject, project);
  app_->SetText(IDE_GAME_PATH, CopyGameStandin());
  app_->Press(kGlueAndRun);
  ASSERT_TRUE(FirstGameMaximised()) << DescribeGames(log_);
  const std::wstring colony = *dir_ / L"army.txc";

  app_->ClickItem(1);
  app_->Press(kMoveUp);
  app_->Sync();
  ASSERT_EQ(app_->Items(), (std::vector<std::wstring>{b_, a_}));
  const struct {
    const wchar_t* line;
    std::vector<std::string> args;
  } moved[] = {
      {L"4", {"/e1", Narrow(b_)}}, {L"2", {"/e2", Narrow(a_)}}, {L"8", {"/e5", Narrow(b_)}}};
  std::size_t editors = 0;
  for (const auto& m : moved) {
    SCOPED_TRACE(Narrow(m.line));
    FindErrorLine(m.line);
    auto runs = EditorRuns();
    ExpectNoDialog();
    ASSERT_EQ(runs.size(), ++editors) << "a line that moved, yet no editor at once";
    EXPECT_EQ(runs.back().Arguments(), m.args);
  }

  app_->ClickItem(1);
  app_->Press(kRemoveModule);
  app_->Sync();
  ASSERT_EQ(app_->Items(), (std::vector<std::wstring>{b_}));
  FindErrorLine(L"2");
  EXPECT_EQ(AnswerErrorBox().text, L"Строка 2 не найдена: она была строкой 2 модуля " + a_ +
                                       L", а этого модуля больше нет в проекте.");
  ExpectNoDialog();

  AddModule(a_);
  ASSERT_TRUE(DeleteFileW(colony.c_str()));
  FindErrorLine(L"2");
  EXPECT_EQ(
      AnswerQuestion(IDYES),
      L"Колонии " + colony + L" нет, номер строки мог устареть.\n\nОткрыть модуль всё равно?");
  auto runs = EditorRuns();
  ASSERT_EQ(runs.size(), ++editors);
  EXPECT_EQ(runs.back().Arguments(), (std::vector<std::string>{"/e2", Narrow(b_)}));
  FindErrorLine(L"9");
  EXPECT_EQ(AnswerErrorBox().text, L"Строка 9 не найдена: колонии " + colony + L" нет.");
  ExpectNoDialog();

  HWND window = GameWindow(GameRuns().back());
  ASSERT_TRUE(IsWindow(window));
  Post(window, WM_CLOSE);
  ASSERT_TRUE(WaitFor([&] { return RunningGames().empty(); })) << DescribeGames(log_);
}

// Modules written as players write them, every one with the same header,
// begin and end: glued, the program closed and started again on the
// project, the list reordered. Each line is opened in its own module, at
// once: the glue's record beside the colony says where every line came
// from, whatever the program remembers (nothing, after a restart).
TEST_F(EditorBridge, AfterARestartAReorderedListOpensEachLineInItsOwnModule) {
  auto module = [](const char* work) {
    return "// colony of the north\r\nbegin\r\n  " + std::string(work) + "\r\nend\r\n";
  };
  const std::wstring first = MakeFile(L"first.txm", module("gather food"));
  const std::wstring second = MakeFile(L"second.txm", module("build walls"));
  const std::wstring third = MakeFile(L"third.txm", module("train guards"));
  const std::wstring game = CopyGameStandin();
  const std::wstring project =
      MakeFile(L"north.txp", ProjectBytes{.game = Ansi(game),
                                          .editor = Ansi(editor_),
                                          .modules = {Ansi(first), Ansi(second), Ansi(third)}}
                                 .Encode());
  std::size_t editors = 0;
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(::testing::Message() << "pass " << pass);
    app_.reset();
    app_ = std::make_unique<App>(dir_->path(), log_.path(), std::vector<std::wstring>{project});
    ASSERT_NE(app_->main(), nullptr);
    ASSERT_EQ(app_->Items(), (std::vector<std::wstring>{first, second, third}));
    app_->Press(kGlueAndRun);
    ASSERT_TRUE(WaitFor([&] {
      auto runs = GameRuns();
      return runs.size() == static_cast<std::size_t>(pass) && runs.back().Has("maximized");
    })) << DescribeGames(log_);
    HWND window = GameWindow(GameRuns().back());
    ASSERT_TRUE(IsWindow(window));
    Post(window, WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return RunningGames().empty(); })) << DescribeGames(log_);

    // Closed and started again: it knows nothing of its glue.
    app_.reset();
    app_ = std::make_unique<App>(dir_->path(), log_.path(), std::vector<std::wstring>{project});
    ASSERT_NE(app_->main(), nullptr);
    app_->ClickItem(1);
    app_->Press(kMoveUp);
    app_->Sync();
    ASSERT_EQ(app_->Items(), (std::vector<std::wstring>{second, first, third}));
    const struct {
      const wchar_t* line;
      std::vector<std::string> args;
    } lines[] = {
        {L"4", {"/e4", Narrow(first)}},   // first's end, now the colony's line 8
        {L"1", {"/e1", Narrow(first)}},   // first's header
        {L"6", {"/e2", Narrow(second)}},  // second's begin
        {L"12", {"/e4", Narrow(third)}},  // third's end, where it was
    };
    for (const auto& l : lines) {
      SCOPED_TRACE(Narrow(l.line));
      FindErrorLine(l.line);
      auto runs = EditorRuns();
      ExpectNoDialog();
      ASSERT_EQ(runs.size(), ++editors) << "no editor at once";
      EXPECT_EQ(runs.back().Arguments(), l.args);
    }
  }
}

// Each editor is started its own way, told by its program's name: the
// editor stand-in named as each real program, at a line (Find error line)
// and without one (a double click); a shortcut by its target's name, not
// its own.
TEST_F(EditorBridge, EachEditorGetsTheLineItsOwnWay) {
  const std::string b = Narrow(b_);
  const struct {
    const wchar_t* program;
    std::vector<std::string> atLine;  // line 5 of the colony, B's line 2
  } editors[] = {
      {L"Far.exe", {"/e2", b}},          {L"notepad++.exe", {"-n2", b}},
      {L"Notepad2.exe", {"/g", "2", b}}, {L"Notepad3.exe", {"/g", "2", b}},
      {L"Code.exe", {"-g", b + ":2"}},   {L"sublime_text.exe", {b + ":2"}},
      {L"vim.exe", {"+2", b}},           {L"emacs.exe", {"+2", b}},
      {L"kate.exe", {"-l", "2", b}},     {L"notepad.exe", {b}},
      {L"other editor.exe", {"/e2", b}},
  };
  MakeFolder(L"editors");
  std::size_t started = 0;
  for (const auto& e : editors) {
    SCOPED_TRACE(Narrow(e.program));
    const std::wstring editor =
        CopyStandinAs(EditorStandinExe(), L"editors\\" + std::wstring(e.program));
    app_->SetText(IDE_EDITOR_PATH, editor);
    FindErrorLine(L"5");
    auto runs = EditorRuns(e.program);
    ExpectNoDialog();
    ASSERT_EQ(runs.size(), ++started) << "no editor was started";
    EXPECT_EQ(runs.back().args.at(0), Narrow(editor));
    EXPECT_EQ(runs.back().Arguments(), e.atLine);
    app_->DoubleClickItem(1);
    runs = EditorRuns(e.program);
    ASSERT_EQ(runs.size(), ++started) << "the double click started no editor";
    const std::vector<std::string> opened =
        e.atLine.front() == "/e2" ? std::vector<std::string>{"/e", b} : std::vector<std::string>{b};
    EXPECT_EQ(runs.back().Arguments(), opened);
  }
  // "Far.lnk", the default, pointing at Notepad3: Notepad3's way.
  MakeShortcut(L"Far.lnk", *dir_ / L"editors\\Notepad3.exe");
  app_->SetText(IDE_EDITOR_PATH, L"Far.lnk");
  FindErrorLine(L"5");
  auto runs = EditorRuns(L"Notepad3.exe");
  ASSERT_EQ(runs.size(), ++started) << "the shortcut started no editor";
  EXPECT_EQ(runs.back().Arguments(), (std::vector<std::string>{"/g", "2", b}));
  ExpectNoDialog();
}

// A module item with an empty path (a project file may hold one) opens no
// editor without a file: it is refused by its number, as the glue refuses it.
TEST_F(EditorBridge, AModuleItemWithoutAPathIsRefusedByItsNumber) {
  const std::wstring project = MakeFile(
      L"empty.txp",
      ProjectBytes{.game = "g.exe", .editor = Ansi(editor_), .modules = {Ansi(a_), ""}}.Encode());
  app_->Press(kNewProject);
  ChooseInDialog(kOpenProject, project);
  ASSERT_EQ(app_->Items().size(), 2u);
  const std::wstring refusal = L"Нельзя открыть в редакторе модуль №2: путь к нему пуст.";
  app_->DoubleClickItem(1);
  EXPECT_EQ(AnswerErrorBox().text, refusal);
  app_->ClickItem(1);
  app_->PressKey(VK_RETURN);
  EXPECT_EQ(AnswerErrorBox().text, refusal);
  app_->Press(kGlueAndRun);
  EXPECT_EQ(AnswerErrorBox().text, L"Не удалось прочитать модуль №2: путь к нему пуст.");
  ExpectNoDialog();
  EXPECT_TRUE(EditorRuns().empty());
}

}  // namespace
}  // namespace e2e
