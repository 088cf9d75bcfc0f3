// The game each Glue and run starts is the one brought up, while older
// games stay open (a player reads a game's error and glues again): the
// games here open their windows only when the test lets them, so the
// order of starts and windows is the test's, never the clock's.
#include "app_test.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {
namespace {

// A project of one module and the games, and the gate every game stand-in
// waits at before it opens its window (COLONY_STANDIN_GATE, inherited
// from the program, so it is set before the program starts).
class GameWatch : public AppTest {
 protected:
  void SetUp() override {
    static int count = 0;
    gateName_ = L"ColonyGlueTestGate-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++count);
    gate_.reset(CreateEventW(nullptr, TRUE, FALSE, gateName_.c_str()));
    ASSERT_TRUE(gate_) << GetLastError();
    SetEnvironmentVariableW(L"COLONY_STANDIN_GATE", gateName_.c_str());
    if (const wchar_t* mode = LauncherMode())
      SetEnvironmentVariableW(L"COLONY_STANDIN_LAUNCHER", mode);
    AppTest::SetUp();
    SetEnvironmentVariableW(L"COLONY_STANDIN_GATE", nullptr);
    SetEnvironmentVariableW(L"COLONY_STANDIN_LAUNCHER", nullptr);
    if (HasFatalFailure()) return;
    AddModule(MakeFile(L"alpha.txm", "a1\r\n"));
    app_->SetText(IDE_OPPONENT_PATH, L"e.col");
    game_ = CopyGameStandin();
    app_->SetText(IDE_GAME_PATH, game_);
  }
  virtual const wchar_t* LauncherMode() const { return nullptr; }

  void OpenGate() { ASSERT_TRUE(SetEvent(gate_.get())); }
  void CloseGate() { ASSERT_TRUE(ResetEvent(gate_.get())); }

  // Waits until n games have started and wait at the gate.
  bool GamesAtTheGate(std::size_t n) {
    return WaitFor([&] {
      auto runs = GameRuns();
      if (runs.size() != n) return false;
      for (const StandinRun& run : runs)
        if (!run.Has("gate")) return false;
      return true;
    });
  }

  // Waits until the first n games are maximised; then each game has had
  // exactly one F2 and was shown maximised.
  void ExpectEachShownOnce(std::size_t n) {
    ASSERT_TRUE(WaitFor([&] {
      auto runs = GameRuns();
      if (runs.size() != n) return false;
      for (const StandinRun& run : runs)
        if (!run.Has("maximized")) return false;
      return true;
    })) << DescribeGames(log_);
    // F2 comes before the maximising: every F2 sent has been logged.
    for (const StandinRun& run : GameRuns()) {
      SCOPED_TRACE(run.pid);
      EXPECT_EQ(run.Rests("keydown"), (std::vector<std::string>{"wparam 0x71 lparam 0x0"}));
      EXPECT_EQ(run.Rests("maximized").front(), "zoomed 1 visible 1");
      EXPECT_FALSE(run.Has("exit")) << "every game stays open";
    }
  }

  std::wstring gateName_;
  platform::UniqueHandle gate_;
  std::wstring game_;
};

TEST_F(GameWatch, TwoPressesBeforeTheFirstGamesWindowShowBothGames) {
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    app_->Press(kGlueAndRun);
    app_->Press(kGlueAndRun);
    app_->Sync();
    // Both games run, neither has a window: both presses are watched.
    ASSERT_TRUE(GamesAtTheGate(2u * static_cast<std::size_t>(round))) << DescribeGames(log_);
    OpenGate();
    ExpectEachShownOnce(2u * static_cast<std::size_t>(round));
    CloseGate();
  }
  ExpectNoDialog();
}

// The words the window closes with for a game left running hidden, as the
// box shows them.
std::wstring HiddenGameWords(const std::wstring& game, DWORD pid) {
  return L"Игра " + game + L" (процесс " + std::to_wstring(pid) +
         L") всё ещё работает скрыто: её окно не найдено. Завершите её в диспетчере задач: "
         L"пока она работает, колония может быть занята.";
}

// Closed while a game waits windowless at its gate: the game runs on
// hidden, and the window tells the player which process to end before it
// goes.
TEST_F(GameWatch, ClosedWhileAGameHasNoWindowItSaysWhichProcessToEnd) {
  app_->Press(kGlueAndRun);
  ASSERT_TRUE(GamesAtTheGate(1)) << DescribeGames(log_);
  const DWORD pid = GameRuns()[0].pid;
  Post(app_->main(), WM_CLOSE);
  HWND box = app_->WaitDialog();
  ASSERT_NE(box, nullptr);
  const dialog::MessageBoxView view = dialog::ReadMessageBox(box);
  EXPECT_EQ(view.caption, kAppTitle);
  EXPECT_EQ(view.text, HiddenGameWords(game_, pid));
  EXPECT_TRUE(view.onlyOk);
  EXPECT_FALSE(view.stopIcon) << "nothing failed: a warning";
  dialog::Press(box, IDOK);
  EXPECT_TRUE(WaitFor([&] { return !app_->Running(); })) << "the window did not close";
  EXPECT_FALSE(GameRuns()[0].Has("exit"));
}

// A game whose window is titled otherwise (another version of the game, a
// crash report of its own): the watch never finds it. The window closed
// while it watches shows that window, kept hidden as the game was started,
// and asks nothing.
class RetitledGame : public AppTest {};

TEST_F(RetitledGame, ClosedWhileItsWindowIsTitledOtherwiseTheWindowShowsIt) {
  AddModule(MakeFile(L"alpha.txm", "a1\r\n"));
  app_->SetText(IDE_OPPONENT_PATH, L"e.col");
  app_->SetText(IDE_GAME_PATH, CopyStandinAs(GameStandinExe(), L"retitled-game.exe"));
  app_->Press(kGlueAndRun);
  ASSERT_TRUE(WaitFor([&] {
    auto runs = GameRuns();
    return runs.size() == 1 && runs[0].Has("ready");
  })) << DescribeGames(log_);
  const std::vector<std::string> created = GameRuns()[0].Rests("window");
  ASSERT_EQ(created.size(), 1u);
  const HWND window = reinterpret_cast<HWND>(std::stoull(created[0], nullptr, 16));
  ASSERT_FALSE(IsWindowVisible(window)) << "started hidden";

  Post(app_->main(), WM_CLOSE);
  EXPECT_TRUE(WaitFor([&] { return !app_->Running(); })) << "the window did not close";
  ASSERT_TRUE(WaitFor([&] { return GameRuns()[0].Has("shown"); })) << DescribeGames(log_);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(IsZoomed(window));
  const StandinRun game = GameRuns()[0];
  EXPECT_EQ(game.Rests("shown").front(), "visible 1");
  EXPECT_FALSE(game.Has("keydown")) << "no F2 for a window not the game's";
  EXPECT_FALSE(game.Has("exit"));
}

// A launcher's own process opens no window; the game it starts does.
class LauncherWatch : public GameWatch {
 protected:
  void SetUp() override {
    GameWatch::SetUp();
    if (HasFatalFailure()) return;
    CopyStandinAs(LauncherStandinExe(), L"launcher-standin.exe");
    app_->SetText(IDE_GAME_PATH, *dir_ / L"launcher-standin.exe");
  }
  std::vector<StandinRun> Launchers() const { return log_.Runs("launcher"); }
  // This program's launchers that still run.
  std::size_t LaunchersRunning() const {
    std::size_t n = 0;
    for (const ProcessInfo& p : ProcessesNamed(L"launcher-standin.exe"))
      if (p.parent == app_->pid()) ++n;
    return n;
  }
};

// The launcher ends at once, before its game's window comes: the watch
// goes on with the game it started.
class EndingLauncherWatch : public LauncherWatch {};
// The launcher waits for its game to end.
class StayingLauncherWatch : public LauncherWatch {
  const wchar_t* LauncherMode() const override { return L"wait"; }
};

TEST_F(EndingLauncherWatch, TheGameTheLauncherStartedIsShownAfterTheLauncherEnded) {
  for (std::size_t round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    app_->Press(kGlueAndRun);
    ASSERT_TRUE(GamesAtTheGate(round)) << DescribeGames(log_);
    ASSERT_TRUE(
        WaitFor([&] { return Launchers().size() == round && Launchers().back().Has("exit"); }));
    ASSERT_TRUE(WaitFor([&] { return LaunchersRunning() == 0; }));
    OpenGate();
    ExpectEachShownOnce(round);
    CloseGate();
  }
  ExpectNoDialog();
}

TEST_F(StayingLauncherWatch, TheGameTheLauncherStartedIsShown) {
  for (std::size_t round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    app_->Press(kGlueAndRun);
    ASSERT_TRUE(GamesAtTheGate(round)) << DescribeGames(log_);
    OpenGate();
    ExpectEachShownOnce(round);
    CloseGate();
    EXPECT_EQ(LaunchersRunning(), round) << "each launcher waits for its game";
  }
  ExpectNoDialog();
}

// Games that would keep the window waiting if it waited on them: one that
// works 8 s after its window comes up before it reads a message, and one
// that never reads one. The window takes a command within a second all the
// while.
class UnansweringGame : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (HasFatalFailure()) return;
    AddModule(MakeFile(L"alpha.txm", "a1\r\n"));
    app_->SetText(IDE_OPPONENT_PATH, L"e.col");
  }

  // Gives the window a command again and again, each to be handled within
  // a second, until done() holds. False, a failure, when a command is not
  // handled in time or done() does not come within kPatience.
  bool AnswersUntil(const std::function<bool()>& done) {
    const Millis within = 1s * PatienceFactor();
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (int commands = 0;; ++commands) {
      if (!app_->Answers(within)) {
        ADD_FAILURE() << "the window did not take command " << commands << " within "
                      << within.count() << " ms\n"
                      << DescribeGames(log_);
        return false;
      }
      if (WaitFor(done, 50ms)) return true;
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "what the test waited for did not come\n" << DescribeGames(log_);
        return false;
      }
    }
  }

  // What reached a game's window: "keydown <rest>" and "maximized <rest>",
  // in order, a maximise sized twice over (as Wine may) counted once.
  static std::vector<std::string> Received(const StandinRun& run) {
    std::vector<std::string> seen;
    for (const LogEntry& e : run.entries) {
      if (e.event != "keydown" && e.event != "maximized") continue;
      std::string what = e.event + " " + e.rest;
      if (e.event == "maximized" && !seen.empty() && seen.back() == what) continue;
      seen.push_back(what);
    }
    return seen;
  }
};

const std::vector<std::string> kF2ThenMaximise = {"keydown wparam 0x71 lparam 0x0",
                                                  "maximized zoomed 1 visible 1"};

TEST_F(UnansweringGame, ABusyGameGetsOneF2ThenTheMaximiseWhenItWakesAndTheWindowAnswersMeanwhile) {
  app_->SetText(IDE_GAME_PATH, CopyStandinAs(GameStandinExe(), L"busy-game.exe"));
  app_->Press(kGlueAndRun);
  ASSERT_TRUE(WaitFor([&] {
    auto runs = GameRuns();
    return runs.size() == 1 && runs[0].Has("busy");
  })) << DescribeGames(log_);
  // Its window is up and it reads no message for 8 s: the watcher finds
  // the window meanwhile.
  ASSERT_TRUE(AnswersUntil([&] { return GameRuns()[0].Has("awake"); }));
  ASSERT_TRUE(WaitFor([&] { return GameRuns()[0].Has("maximized"); })) << DescribeGames(log_);
  const StandinRun game = GameRuns()[0];
  EXPECT_EQ(Received(game), kF2ThenMaximise);
  EXPECT_FALSE(game.Has("exit"));
  ExpectNoDialog();
}

TEST_F(UnansweringGame, AGameThatNeverReadsItsMessagesLeavesTheWindowFreeToWatchAndToClose) {
  app_->SetText(IDE_GAME_PATH, CopyStandinAs(GameStandinExe(), L"hung-game.exe"));
  app_->Press(kGlueAndRun);
  ASSERT_TRUE(WaitFor([&] {
    auto runs = GameRuns();
    return runs.size() == 1 && runs[0].Has("hung");
  })) << DescribeGames(log_);
  // A game started after it is shown: the watcher has gone past the hung
  // game's window, which came first.
  app_->SetText(IDE_GAME_PATH, CopyGameStandin());
  app_->Press(kGlueAndRun);
  ASSERT_TRUE(AnswersUntil([&] {
    auto runs = GameRuns();
    return runs.size() == 2 && runs[1].Has("maximized");
  }));
  EXPECT_EQ(Received(GameRuns()[1]), kF2ThenMaximise);
  EXPECT_TRUE(Received(GameRuns()[0]).empty());
  ExpectNoDialog();

  // Closed by the player while the hung game is still there.
  Post(app_->main(), WM_CLOSE);
  EXPECT_TRUE(WaitFor([&] { return !app_->Running(); })) << "the window did not close";
}

}  // namespace
}  // namespace e2e
