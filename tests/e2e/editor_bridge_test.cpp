// The editor bridge: Find error line and the double click on a module,
// with the editor stand-in in the editor's place.
#include "app_test.h"

#include <cstdint>
#include <optional>

#include "colony/gluer.h"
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
  // Nothing glued yet: past the end, that is the cause.
  const std::wstring noColony = L"Строка 9 не найдена: колонии " + DefaultColonyName() + L" нет.";
  const Case cases[] = {
      {L"4", {"/e1", b}, {}},  {L"3", {"/e3", a}, {}},   {L"8", {"/e5", b}, {}},
      {L"1", {"/e1", a}, {}},  {L"9", {}, noColony},     {L"0", {}, {}},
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

// The question before the editor: its text, answered with Yes or No.
std::wstring AnswerQuestion(App& app, int answer) {
  HWND dlg = app.WaitDialog();
  if (dlg == nullptr) return {};
  const dialog::MessageBoxView box = dialog::ReadMessageBox(dlg);
  EXPECT_EQ(box.caption, kAppTitle);
  EXPECT_NE(GetDlgItem(dlg, IDYES), nullptr);
  EXPECT_NE(GetDlgItem(dlg, IDNO), nullptr);
  Post(GetDlgItem(dlg, answer), BM_CLICK);
  app.WaitClosed(dlg);
  app.Sync();
  return box.text;
}

HWND GameWindow(const StandinRun& run) {
  auto logged = run.Rests("window");
  if (logged.empty()) return nullptr;
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(logged[0], nullptr, 16)));
}

// The player's loop, three times over: glue and run, look up lines while
// the game is open (a fresh colony: no question, even with modules dated in
// the future; past its end: how many lines it has), mend a module and look
// again (the question for a line that may have moved, the cause for one
// that is gone), end the game, glue again.
TEST_F(EditorBridge, EveryLookupAnswersAndAModuleChangedSinceTheGlueIsNamed) {
  app_->SetText(IDE_GAME_PATH, CopyGameStandin());
  const std::string b = Narrow(b_);
  auto lines = [](int count, const char* name) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += name + std::to_string(i) + "\r\n";
    return text;
  };
  const struct {
    std::string glued;        // module B when glued: A's 3 lines, then these
    std::wstring pastTheEnd;  // the line past the colony's end, and its box
    std::wstring count;
    std::string mended;  // B after the mend
    std::wstring moved;  // a line found that may have moved
    std::vector<std::string> movedArgs;
    std::wstring gone;  // a line not found now
  } passes[] = {
      {kModuleB, L"9", L"в колонии 8 строк", "B1\r\n", L"4", {"/e1", b}, L"5"},
      {"B1\r\n", L"5", L"в колонии 4 строки", lines(18, "c"), L"21", {"/e18", b}, L"22"},
      {lines(18, "c"), L"22", L"в колонии 21 строка", kModuleB, L"8", {"/e5", b}, L"9"},
  };
  const std::wstring changed = L"модуль " + b_ + L" изменён после склейки";
  std::size_t editors = 0;
  for (std::size_t pass = 0; pass < std::size(passes); ++pass) {
    const auto& p = passes[pass];
    SCOPED_TRACE(::testing::Message() << "pass " << pass + 1);
    MakeFile(L"beta part.txm", p.glued);
    app_->Press(kGlueAndRun);
    ASSERT_TRUE(WaitFor([&] {
      auto runs = GameRuns();
      return runs.size() == pass + 1 && runs.back().Has("maximized");
    })) << DescribeGames(log_);
    ExpectNoDialog();
    DateAYearAhead(a_);
    DateAYearAhead(b_);

    FindErrorLine(L"3");
    ExpectNoDialog();
    ASSERT_EQ(EditorRuns().size(), ++editors) << "a fresh colony, yet no editor at once";
    FindErrorLine(p.pastTheEnd);
    EXPECT_EQ(AnswerErrorBox().text, L"Строка " + p.pastTheEnd + L" не найдена: " + p.count + L".");
    ExpectNoDialog();

    MakeFile(L"beta part.txm", p.mended);
    FindErrorLine(L"3");  // module A comes before the change: nothing to ask
    ExpectNoDialog();
    EXPECT_EQ(EditorRuns().size(), ++editors);
    const std::wstring question =
        L"Номер строки мог устареть: " + changed + L".\n\nОткрыть модуль всё равно?";
    FindErrorLine(p.moved);
    EXPECT_EQ(AnswerQuestion(*app_, IDNO), question);
    EXPECT_EQ(EditorRuns().size(), editors) << "No started the editor";
    FindErrorLine(p.moved);
    EXPECT_EQ(AnswerQuestion(*app_, IDYES), question);
    auto runs = EditorRuns();
    ASSERT_EQ(runs.size(), ++editors) << "Yes did not start the editor";
    EXPECT_EQ(runs.back().Arguments(), p.movedArgs);
    FindErrorLine(p.gone);
    const dialog::MessageBoxView box = AnswerErrorBox();
    EXPECT_EQ(box.text, L"Строка " + p.gone + L" не найдена: " + changed + L".");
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
  }
}

TEST_F(EditorBridge, AListReorderedSinceTheGlueNamesTheFirstModuleThatDiffers) {
  // Glued in an earlier run.
  const std::wstring project = MakeFile(
      L"army.txp",
      ProjectBytes{
          .top = 50, .game = "g.exe", .editor = Ansi(editor_), .modules = {Ansi(a_), Ansi(b_)}}
          .Encode());
  const std::wstring colony = MakeFile(L"army.txc", kModuleA + kModuleB);
  app_->Press(kNewProject);
  ChooseInDialog(kOpenProject, project);
  FindErrorLine(L"4");
  ExpectNoDialog();
  ASSERT_EQ(EditorRuns().size(), 1u) << "nothing was stale, yet no editor at once";

  app_->ClickItem(1);
  app_->Press(kMoveUp);
  app_->Sync();
  ASSERT_EQ(app_->Items(), (std::vector<std::wstring>{b_, a_}));
  FindErrorLine(L"4");
  EXPECT_EQ(AnswerQuestion(*app_, IDYES),
            L"Номер строки мог устареть: модуль " + b_ +
                L" изменён после склейки.\n\nОткрыть модуль всё равно?");
  auto runs = EditorRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs.back().Arguments(), (std::vector<std::string>{"/e4", Narrow(b_)}));

  // No glued colony at all: a line found is taken as meant, as it always
  // was; one past the end says why it is not there.
  ASSERT_TRUE(DeleteFileW(colony.c_str()));
  FindErrorLine(L"2");
  ExpectNoDialog();
  EXPECT_EQ(EditorRuns().size(), 3u);
  FindErrorLine(L"9");
  EXPECT_EQ(AnswerErrorBox().text, L"Строка 9 не найдена: колонии " + colony + L" нет.");
}

}  // namespace
}  // namespace e2e
