// Failures the user must hear about: each shows the error box naming the
// file, and leaves the project and the files as they were.
#include "app_test.h"
#include "given_path.h"
#include "process_start_win32.h"

#include <functional>
#include <utility>

namespace e2e {
namespace {

using Failures = AppTest;

const std::string kModuleA = "a1\r\na2\r\n";
const std::string kModuleB = "b1\r\n";

// A window of the test's own whose title starts like the game's: a
// watcher that is polling finds it and shows what it does to it.
class GameLookalike {
 public:
  GameLookalike() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ColonyE2eLookalike";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"Garnovex lookalike", WS_OVERLAPPEDWINDOW, 0, 0,
                            200, 100, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~GameLookalike() { DestroyWindow(hwnd_); }
  GameLookalike(const GameLookalike&) = delete;
  GameLookalike& operator=(const GameLookalike&) = delete;

  int keys() const { return keys_; }
  bool maximised() const { return IsZoomed(hwnd_) != FALSE; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<GameLookalike*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_KEYDOWN && self != nullptr) ++self->keys_;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  HWND hwnd_ = nullptr;
  int keys_ = 0;
};

// The colony held open in another program, as a game holds the colony it
// plays (file-holder, sharing nothing or letting others read), until the
// test lets it go, as the player closes the game.
class HeldByAnotherProgram {
 public:
  HeldByAnotherProgram(const std::wstring& file, const wchar_t* sharing) {
    static int count = 0;
    const std::wstring event = L"ColonyE2eHolder-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(++count);
    release_.reset(CreateEventW(nullptr, TRUE, FALSE, event.c_str()));
    const platform::UniqueHandle heldSaid(
        CreateEventW(nullptr, TRUE, FALSE, (event + L"-held").c_str()));
    std::wstring commandLine = L"\"" + testing_support::GivenWidePath("COLONY_FILE_HOLDER") +
                               L"\" \"" + file + L"\" " + sharing + L" --until " + event;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!testing_support::StartProcess(nullptr, commandLine, FALSE, 0, nullptr, &startup, &info)) {
      ADD_FAILURE() << "file-holder did not start";
      return;
    }
    process_.reset(info.hProcess);
    CloseHandle(info.hThread);
    // Held once file-holder says so (a look at the file meanwhile would
    // itself keep file-holder out of it); then this program, which shares
    // nothing, can no longer open it.
    const HANDLE either[] = {heldSaid.get(), process_.get()};
    const DWORD said =
        WaitForMultipleObjects(2, either, FALSE, static_cast<DWORD>(kPatience.count()));
    if (said != WAIT_OBJECT_0) {
      ADD_FAILURE() << "file-holder did not take " << Narrow(file);
      return;
    }
    const platform::UniqueHandle probe(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(!probe && GetLastError() == ERROR_SHARING_VIOLATION)
        << "file-holder said it holds " << Narrow(file) << ", but it can be opened";
  }
  ~HeldByAnotherProgram() { Release(); }
  HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
  HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;

  // Lets the file go, and waits until the holder has ended.
  void Release() {
    if (!process_) return;
    SetEvent(release_.get());
    const DWORD ended = WaitForSingleObject(process_.get(), static_cast<DWORD>(kPatience.count()));
    EXPECT_EQ(ended, WAIT_OBJECT_0) << "file-holder did not end";
    if (ended != WAIT_OBJECT_0) TerminateProcess(process_.get(), 1);
    process_.reset();
  }

 private:
  platform::UniqueHandle release_;
  platform::UniqueHandle process_;
};

TEST_F(Failures, AMissingModuleStopsGlueAndRunBeforeTheGameStarts) {
  std::wstring a = MakeFile(L"alpha.txm", kModuleA);
  std::wstring b = MakeFile(L"beta.txm", kModuleB);
  std::wstring missing = *dir_ / L"missing module.txm";
  std::wstring project = MakeFile(
      L"army.txp",
      ProjectBytes{.game = Ansi(CopyGameStandin()), .modules = {Ansi(a), Ansi(missing), Ansi(b)}}
          .Encode());
  std::wstring glued = MakeFile(L"army.txc", "the colony glued before");
  ChooseInDialog(kOpenProject, project);
  WindowState before = State();
  std::vector<std::wstring> files = FilesHere();

  app_->Press(kGlueAndRun);
  HWND box = app_->WaitDialog();
  ASSERT_NE(box, nullptr);
  // The game would have been started before the box showed.
  EXPECT_TRUE(RunningGames().empty());
  ExpectErrorBox({missing});
  EXPECT_EQ(ReadBytes(glued), "the colony glued before");
  EXPECT_EQ(FilesHere(), files) << "a file was left behind";
  EXPECT_TRUE(RunningGames().empty());
  EXPECT_TRUE(GameRuns().empty());
  EXPECT_EQ(State(), before);

  // With the module back, the same project glues and runs.
  MakeFile(L"missing module.txm", "m\r\n");
  app_->Press(kGlueAndRun);
  ASSERT_TRUE(FirstGameMaximised());
  EXPECT_EQ(ReadBytes(glued), kModuleA + "m\r\n" + kModuleB);
}

TEST_F(Failures, AProjectPathEndingInCIsNeverOverwrittenByTheColony) {
  std::wstring a = MakeFile(L"alpha.txm", kModuleA);
  std::string bytes = ProjectBytes{.game = Ansi(CopyGameStandin()), .modules = {Ansi(a)}}.Encode();
  std::wstring project = MakeFile(L"army.txc", bytes);
  ChooseInDialog(kOpenProject, project);
  ASSERT_EQ(app_->Caption(), project);
  std::vector<std::wstring> files = FilesHere();

  app_->Press(kGlueAndRun);
  ASSERT_NE(app_->WaitDialog(), nullptr);
  EXPECT_TRUE(RunningGames().empty());
  ExpectErrorBox({project});
  EXPECT_EQ(ReadBytes(project), bytes);
  EXPECT_EQ(FilesHere(), files) << "a file was left behind";
  EXPECT_TRUE(GameRuns().empty());
  EXPECT_EQ(app_->Caption(), project);
}

TEST_F(Failures, ADeviceOrAProjectNamedInCapitalsIsRefusedAtOnce) {
  std::wstring a = MakeFile(L"alpha.txm", kModuleA);
  const std::string game = Ansi(CopyGameStandin());
  // A device opens like a file and is never read: reading COM1 or AUX
  // waits for input, NUL reads as empty.
  for (const char* device : {"nul", "COM1"}) {
    SCOPED_TRACE(device);
    std::wstring project =
        MakeFile(L"army.txp", ProjectBytes{.game = game, .modules = {Ansi(a), device}}.Encode());
    app_->Press(kNewProject);
    ChooseInDialog(kOpenProject, project);
    std::vector<std::wstring> files = FilesHere();
    app_->Press(kGlueAndRun);
    ExpectErrorBox({Widen(device), L"это не обычный файл"});
    EXPECT_EQ(FilesHere(), files) << "a file was left behind";
    FindErrorLine(L"3");
    ExpectErrorBox({Widen(device), L"это не обычный файл"});
  }
  // ARMY.TXC glues to ARMY.TXc, the project file itself to Windows.
  std::wstring upper =
      MakeFile(L"ARMY.TXC", ProjectBytes{.game = game, .modules = {Ansi(a)}}.Encode());
  const std::optional<std::string> bytes = ReadBytes(upper);
  ChooseInDialog(kOpenProject, upper);
  app_->Press(kGlueAndRun);
  ExpectErrorBox({L"её имя совпадает с именем файла проекта"});
  EXPECT_EQ(ReadBytes(upper), bytes);
  EXPECT_TRUE(GameRuns().empty());
}

TEST_F(Failures, SavingIntoAFolderThatDoesNotExistKeepsTheCaption) {
  std::wstring target = *dir_ / L"no such folder\\army.txp";
  std::vector<std::wstring> files = FilesHere();
  ChooseInDialog(kSaveProject, target);
  ExpectErrorBox({target});
  EXPECT_EQ(app_->Caption(), kDefaultTitle);
  EXPECT_FALSE(Exists(target));
  EXPECT_EQ(FilesHere(), files) << "a file was left behind";

  // Saved once for real, a failing later Save leaves the caption too.
  std::wstring project = *dir_ / L"army.txp";
  ChooseInDialog(kSaveProject, project);
  ASSERT_EQ(app_->Caption(), project);
  EXPECT_TRUE(Exists(project));
}

TEST_F(Failures, SavingOverAFileAnotherProgramHoldsOpenLeavesItWhole) {
  std::wstring project = MakeFile(L"army.txp", "the project before");
  platform::UniqueHandle held(CreateFileW(project.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held);
  std::vector<std::wstring> files = FilesHere();
  SaveOver(kSaveProject, project, IDYES);
  ExpectErrorBox({L"Не удалось сохранить проект " + project + L": файл занят другой программой."});
  held.reset();
  EXPECT_EQ(ReadBytes(project), "the project before");
  EXPECT_EQ(FilesHere(), files) << "a file was left behind";
  EXPECT_EQ(app_->Caption(), kDefaultTitle);
}

// The player's loop, with a game that holds the colony it plays: Glue and
// run again while that game stays open is refused in words that say what
// holds the colony and what lets the glue go on; no game starts, the
// colony the game plays stays, nothing is left beside it. With the game
// closed, Glue and run goes through. Sharing nothing or letting others
// read, three times each.
TEST_F(Failures, AColonyTheGameHoldsIsSaidToBeInUseUntilTheGameIsClosed) {
  const std::wstring a = MakeFile(L"alpha.txm", kModuleA);
  const std::wstring project = MakeFile(
      L"army.txp", ProjectBytes{.game = Ansi(CopyGameStandin()), .modules = {Ansi(a)}}.Encode());
  const std::wstring colony = *dir_ / L"army.txc";
  ChooseInDialog(kOpenProject, project);
  std::size_t games = 0;
  for (int pass = 1; pass <= 3; ++pass) {
    for (const wchar_t* sharing : {L"none", L"read"}) {
      SCOPED_TRACE("pass " + std::to_string(pass) + ", sharing " + Narrow(sharing));
      WriteBytes(colony, "the colony the game plays");
      const std::vector<std::wstring> files = FilesHere();
      const WindowState before = State();
      {
        HeldByAnotherProgram game(colony, sharing);
        app_->Press(kGlueAndRun);
        ExpectErrorBox({L"Не удалось записать колонию " + colony +
                        L": файл занят другой программой — закройте игру, которая его держит, и "
                        L"склейте снова."});
        ExpectNoDialog();
        EXPECT_EQ(State(), before);
        EXPECT_EQ(FilesHere(), files) << "a file was left behind";
        EXPECT_EQ(GameRuns().size(), games) << "a game was started";
      }
      EXPECT_EQ(ReadBytes(colony), "the colony the game plays");
      app_->Press(kGlueAndRun);
      ++games;
      EXPECT_TRUE(WaitFor([&] {
        auto runs = GameRuns();
        return runs.size() == games && runs.back().Has("maximized");
      })) << DescribeGames(log_);
      EXPECT_EQ(ReadBytes(colony), kModuleA);
      ExpectNoDialog();
    }
  }
}

TEST_F(Failures, ABadProjectFileIsRefusedAndChangesNothing) {
  AddModule(MakeFile(L"one.txm", "1\r\n"));
  app_->ClickItem(0);
  app_->SetText(IDE_OPPONENT_PATH, L"enemy.col");
  ProjectBytes good = AnotherProject({"m1.txm", "m2.txm"});
  std::string whole = good.Encode();
  std::string head = Int32(300) + Int32(400) + Int32(20) + Int32(30);
  std::string huge = head + Int32(1024) + std::string(1024, 'o');
  std::string negative = head + Int32(-1) + "o";
  std::string tooMany = AnotherProject().Encode() + Int32(3) + Str("m1.txm");
  struct Case {
    const char* what;
    const wchar_t* name;
    std::optional<std::string> bytes;  // nullopt: no such file
  };
  const Case cases[] = {
      {"ends inside the geometry", L"short geometry.txp", whole.substr(0, 10)},
      {"ends inside a path", L"short path.txp", whole.substr(0, 16 + 4 + 1)},
      {"ends inside a module", L"short module.txp", whole.substr(0, whole.size() - 2)},
      {"a length of 1024", L"huge.txp", huge},
      {"a negative length", L"negative.txp", negative},
      {"more modules than bytes", L"too many.txp", tooMany},
      {"no such file", L"nowhere.txp", std::nullopt},
  };
  WindowState before = State();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring path = *dir_ / c.name;
    if (c.bytes) MakeFile(c.name, *c.bytes);
    ChooseInDialog(kOpenProject, path);
    ExpectErrorBox({path});
    EXPECT_EQ(State(), before);
  }
  // The whole file still opens.
  std::wstring path = MakeFile(L"whole.txp", whole);
  ChooseInDialog(kOpenProject, path);
  ExpectNoDialog();
  EXPECT_EQ(app_->Caption(), path);
  EXPECT_EQ(app_->Items().size(), 3u);
}

TEST_F(Failures, AGameThatCannotBeStartedIsReportedAndNotWatchedFor) {
  std::wstring project = MakeFile(L"army.txp", ProjectBytes{}.Encode());
  ChooseInDialog(kOpenProject, project);
  std::wstring nowhere = *dir_ / L"no such game.exe";
  app_->SetText(IDE_GAME_PATH, nowhere);
  {
    app_->Press(kGlueAndRun);
    app_->Sync();
    // Made after the start, so a watch, had one begun, would take it.
    GameLookalike lookalike;
    ExpectErrorBox({nowhere});
    // A polling watcher would have found the lookalike within a few ticks
    // of 100 ms; nothing can announce that it never comes.
    Linger(800ms);
    EXPECT_EQ(lookalike.keys(), 0);
    EXPECT_FALSE(lookalike.maximised());
  }
  EXPECT_TRUE(GameRuns().empty());

  // A game that can be started is started and watched for.
  app_->SetText(IDE_GAME_PATH, CopyGameStandin());
  app_->Press(kGlueAndRun);
  EXPECT_TRUE(FirstGameMaximised());
}

TEST_F(Failures, AStartThatFailsShowsOurBoxAloneNamingThePath) {
  // The system shows no box of its own before ours, nor after it.
  std::wstring module = MakeFile(L"alpha.txm", kModuleA);
  std::wstring project = MakeFile(L"army.txp", ProjectBytes{.modules = {Ansi(module)}}.Encode());
  MakeFile(L"army.txc", kModuleA);  // glued before: line 1 is found at once
  ChooseInDialog(kOpenProject, project);
  const std::wstring game = *dir_ / L"no such game.exe";
  const std::wstring editor = *dir_ / L"no such editor.exe";
  app_->SetText(IDE_GAME_PATH, game);
  app_->SetText(IDE_EDITOR_PATH, editor);
  const struct {
    const char* what;
    std::function<void()> start;
    std::wstring told;
  } cases[] = {
      {"the game", [&] { app_->Press(kGlueAndRun); },
       L"Не удалось запустить игру " + game + L": файл не найден."},
      {"the editor on a double click", [&] { app_->DoubleClickItem(0); },
       L"Не удалось запустить редактор " + editor + L": файл не найден."},
      {"the editor at a line", [&] { app_->Press(kFindErrorLine); },
       L"Не удалось запустить редактор " + editor + L": файл не найден."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.start();
    HWND dlg = app_->WaitDialog();
    ASSERT_NE(dlg, nullptr);
    if (!dialog::IsMessageBox(dlg)) {  // the line dialog of Find error line
      Send(GetDlgItem(dlg, IDC_INPUTQUERY_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1"));
      dialog::PressOk(dlg);
      app_->WaitClosed(dlg);
    }
    dialog::MessageBoxView box = AnswerErrorBox();
    EXPECT_EQ(box.caption, kAppTitle) << "a box that is not ours: " << Narrow(box.text);
    EXPECT_EQ(box.text, c.told);
    ExpectNoDialog();
  }
  EXPECT_TRUE(GameRuns().empty());
}

TEST_F(Failures, TypedTextOutsideTheCodePageIsRefusedAndChangesNothing) {
  const std::wstring outside = NameOutsideTheCodePage(L"");
  ASSERT_FALSE(outside.empty());
  std::wstring module = MakeFile(L"alpha.txm", kModuleA);
  const std::string game = Ansi(CopyGameStandin());
  const std::string editor = Ansi(CopyEditorStandin());
  const std::string saved =
      ProjectBytes{.game = game, .editor = editor, .modules = {Ansi(module)}}.Encode();
  std::wstring project = MakeFile(L"army.txp", saved);
  // Glued from the module before, and something else after it: its line 1
  // is still the module's (nothing to ask), and a new glue would show.
  const std::string gluedBefore = kModuleA + "the colony glued before";
  std::wstring glued = MakeFile(L"army.txc", gluedBefore);
  ChooseInDialog(kOpenProject, project);
  app_->ClickItem(0);

  const struct {
    const char* field;
    int id;
    std::wstring typed;
    std::vector<std::pair<const char*, std::function<void()>>> commands;
  } cases[] = {
      {"opponent",
       IDE_OPPONENT_PATH,
       *dir_ / (outside + L".col"),
       {{"Save", [&] { app_->Press(kSaveProject); }},
        {"Glue and run", [&] { app_->Press(kGlueAndRun); }}}},
      {"game",
       IDE_GAME_PATH,
       *dir_ / (outside + L".exe"),
       {{"Save", [&] { app_->Press(kSaveProject); }},
        {"Glue and run", [&] { app_->Press(kGlueAndRun); }}}},
      {"editor",
       IDE_EDITOR_PATH,
       outside + L".lnk",
       {{"Save", [&] { app_->Press(kSaveProject); }},
        {"a double click", [&] { app_->DoubleClickItem(0); }},
        {"Find error line", [&] { FindErrorLine(L"1"); }}}},
  };
  for (const auto& c : cases) {
    const std::wstring kept = app_->Text(c.id);
    app_->SetText(c.id, c.typed);
    const WindowState before = State();
    for (const auto& [name, command] : c.commands) {
      SCOPED_TRACE(std::string(c.field) + " field, " + name);
      command();
      ExpectErrorBox({L"Путь " + c.typed +
                      L" нельзя передать: в нём есть символы вне кодовой страницы системы."});
      ExpectNoDialog();
      EXPECT_EQ(State(), before);
      EXPECT_EQ(ReadBytes(project), saved);
      EXPECT_EQ(ReadBytes(glued), gluedBefore);
    }
    app_->SetText(c.id, kept);
  }
  EXPECT_TRUE(GameRuns().empty());
  EXPECT_TRUE(EditorRuns().empty());
  // With the fields as they were, the same commands work.
  app_->Press(kGlueAndRun);
  EXPECT_TRUE(FirstGameMaximised());
}

// The game stand-ins of these tests wait, windowless, at a gate nobody
// opens: a game that runs without its window yet, whose watch waits on.
class WatcherAndDialogs : public AppTest {
 protected:
  void SetUp() override {
    static int count = 0;
    const std::wstring gate = L"ColonyGlueNeverOpened-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(++count);
    SetEnvironmentVariableW(L"COLONY_STANDIN_GATE", gate.c_str());
    AppTest::SetUp();
    SetEnvironmentVariableW(L"COLONY_STANDIN_GATE", nullptr);
  }
};

TEST_F(WatcherAndDialogs, TheWatcherTicksWhileAModalDialogIsOpen) {
  // A game that opens no window: the watcher polls until the lookalike
  // appears, which it does only while the dialog is open (a window that
  // came after the start and belongs to no other game).
  std::wstring project = MakeFile(L"army.txp", ProjectBytes{}.Encode());
  ChooseInDialog(kOpenProject, project);
  app_->SetText(IDE_GAME_PATH, CopyGameStandin());
  const struct {
    const char* dialog;
    std::wstring typed;  // into the line dialog; then the error box is the one left open
  } cases[] = {{"the line dialog", L""}, {"the error box", L"no number"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    app_->Press(kGlueAndRun);
    app_->Sync();
    app_->Press(kFindErrorLine);
    HWND dlg = app_->WaitDialog();
    ASSERT_NE(dlg, nullptr);
    if (!c.typed.empty()) {
      Send(GetDlgItem(dlg, IDC_INPUTQUERY_EDIT), WM_SETTEXT, 0,
           reinterpret_cast<LPARAM>(c.typed.c_str()));
      dialog::PressOk(dlg);
      app_->WaitClosed(dlg);
      dlg = app_->WaitDialog();
      ASSERT_NE(dlg, nullptr);
      ASSERT_TRUE(dialog::IsMessageBox(dlg));
    }
    {
      GameLookalike lookalike;
      EXPECT_TRUE(WaitFor([&] { return lookalike.keys() == 1 && lookalike.maximised(); }))
          << "the watcher did not tick while the dialog was open";
      EXPECT_TRUE(IsWindow(dlg) && IsWindowVisible(dlg)) << "the dialog closed meanwhile";
    }
    if (dialog::IsMessageBox(dlg)) {
      dialog::PressOk(dlg);
    } else {
      dialog::Cancel(dlg);
    }
    app_->WaitClosed(dlg);
    app_->Sync();
    ExpectNoDialog();
  }
}

TEST_F(WatcherAndDialogs, TheLookalikeProbeSeesAWatcherThatPolls) {
  // The probe of the test above must be able to fail: a polling watcher
  // does find it, sends it F2 and maximises it.
  std::wstring project = MakeFile(L"army.txp", ProjectBytes{}.Encode());
  ChooseInDialog(kOpenProject, project);
  // A game that opens no window, so the lookalike is the only match.
  app_->SetText(IDE_GAME_PATH, CopyGameStandin());
  app_->Press(kGlueAndRun);
  app_->Sync();
  // Made after the start, as in the test above: a window there before it
  // is no game's this press started.
  GameLookalike lookalike;
  EXPECT_TRUE(WaitFor([&] { return lookalike.keys() == 1 && lookalike.maximised(); }));
}

}  // namespace
}  // namespace e2e
