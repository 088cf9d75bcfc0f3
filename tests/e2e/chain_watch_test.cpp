// Games started through launchers that hand over by way of processes that
// live only a moment, pressed faster than the watcher looks. A test
// program of its own: twenty rounds take a minute or two.
#include "app_test.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace e2e {
namespace {

// Every game gets its F2 once and is maximised, round after round; each
// round's games are ended before the next.
class ChainWatch : public AppTest {
 protected:
  void SetUp() override {
    if (const wchar_t* mode = LauncherMode())
      SetEnvironmentVariableW(L"COLONY_STANDIN_LAUNCHER", mode);
    AppTest::SetUp();
    SetEnvironmentVariableW(L"COLONY_STANDIN_LAUNCHER", nullptr);
    if (HasFatalFailure()) return;
    AddModule(MakeFile(L"alpha.txm", "a1\r\n"));
    app_->SetText(IDE_OPPONENT_PATH, L"e.col");
    CopyGameStandin();
    app_->SetText(IDE_GAME_PATH, Launcher());
  }
  virtual const wchar_t* LauncherMode() const { return nullptr; }
  // The boxes the program shows, for a failure message.
  std::string Boxes() const {
    std::string out;
    for (HWND box : app_->Dialogs()) out += "\nbox: " + Narrow(dialog::ReadMessageBox(box).text);
    return out;
  }
  // The game's path the presses start.
  virtual std::wstring Launcher() = 0;

  void PressFastRoundAfterRound() {
    // Where everything runs slower (an emulator) fewer rounds; those still
    // lose games without fail when the launchers' processes are not
    // followed.
    const std::size_t rounds =
        std::max<std::size_t>(5, 20 / static_cast<std::size_t>(PatienceFactor()));
    constexpr std::size_t kPresses = 6;
    std::size_t once = 0, games = 0;
    for (std::size_t round = 1; round <= rounds; ++round) {
      SCOPED_TRACE(round);
      for (std::size_t press = 0; press < kPresses; ++press) {
        app_->Press(kGlueAndRun);
        Linger(30ms);  // the player's pace, not a wait for anything
      }
      const std::size_t first = games;
      games += kPresses;
      EXPECT_TRUE(WaitFor([&] {
        auto runs = GameRuns();
        if (runs.size() != games) return false;
        for (std::size_t i = first; i < games; ++i)
          if (!runs[i].Has("maximized")) return false;
        return true;
      })) << DescribeGames(log_)
          << Boxes();
      const std::vector<StandinRun> runs = GameRuns();
      for (std::size_t i = first; i < runs.size() && i < games; ++i) {
        const std::size_t keys = runs[i].Rests("keydown").size();
        EXPECT_EQ(keys, 1u) << "game " << runs[i].pid;
        if (keys == 1) ++once;
      }
      for (std::size_t i = first; i < runs.size(); ++i) KillProcess(runs[i].pid);
      ASSERT_EQ(runs.size(), games) << "not one game for each press" << Boxes();
    }
    std::printf("%zu of %zu games got exactly one F2\n", once, games);
    ExpectNoDialog();
  }
};

// A launcher that starts a second launcher and ends; the second starts the
// game and ends.
class LauncherChainWatch : public ChainWatch {
  const wchar_t* LauncherMode() const override { return L"chain"; }
  std::wstring Launcher() override {
    return CopyStandinAs(LauncherStandinExe(), L"launcher-standin.exe");
  }
};

// A batch file that starts the game with the command interpreter's start:
// cmd, then start, each ending as soon as the next has started.
class CmdStartWatch : public ChainWatch {
  std::wstring Launcher() override {
    return MakeFile(L"start game.cmd", "@start \"\" \"%~dp0game-standin.exe\" %*\r\n");
  }
};

TEST_F(LauncherChainWatch, EveryGameOfFastPressesGetsOneF2) { PressFastRoundAfterRound(); }

TEST_F(CmdStartWatch, EveryGameOfFastPressesGetsOneF2) { PressFastRoundAfterRound(); }

}  // namespace
}  // namespace e2e
