// The window's watcher timer, seen through what the window asks of its game
// runner's ticker: started once at 100 ms for the first game, left on its
// schedule by a second Glue and run while it polls, stopped when the last
// game is done with; no clock is read. The games are the game stand-in as a
// game that ends without a window, so their watches end with them. Then the
// window's own ticker (ui::WindowTicker): its beats come to its window as
// WM_TIMER with its id, and stop when it is stopped.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "project/project_file.h"
#include "given_path.h"
#include "temp_dir.h"
#include "ui/ids.h"
#include "ui/main_window.h"
#include "ui/watcher_timer.h"

namespace {

using testing_support::TempDir;

class RecordingTicker final : public session::Ticker {
 public:
  bool Start(std::chrono::milliseconds interval) override {
    calls.push_back("start every " + std::to_string(interval.count()));
    return true;
  }
  void Stop() override { calls.push_back("stop"); }
  std::vector<std::string> calls;
};

// The game stand-in the test is given, as Windows names it.
std::string GameStandin() { return testing_support::GivenPath("COLONY_GAME_STANDIN"); }

class WindowWatcherTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    SetEnvironmentVariableW(L"COLONY_STANDIN_GAME", L"nowindow");
    ASSERT_TRUE(window_.Create(GetModuleHandleW(nullptr)));
    const std::string module = folder_.Write("a.txm", "a1\r\n");
    const project::ProjectData data{{300, 400, 10, 20}, "e.col", GameStandin(), "f.lnk", {module}};
    ASSERT_TRUE(window_.OpenProject(folder_.Write("army.txp", project::EncodeProject(data))));
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"COLONY_STANDIN_GAME", nullptr);
    DestroyWindow(window_.hwnd());
    // The quit the window posts as it goes must not end the next test's
    // dialogs.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  void GlueAndRun() {
    SendMessageW(window_.hwnd(), WM_COMMAND, MAKEWPARAM(IDM_GLUE_AND_RUN, BN_CLICKED), 0);
  }
  // Ticks as the timer would until the window stops it: the games end on
  // their own, and a minute bounds the wait.
  bool TickUntilStopped() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const std::size_t before = timer_.calls.size();
    while (timer_.calls.size() == before && std::chrono::steady_clock::now() < deadline) {
      SendMessageW(window_.hwnd(), WM_TIMER, IDT_WATCHER, 0);
      Sleep(20);
    }
    return timer_.calls.size() > before;
  }

  TempDir folder_;
  RecordingTicker timer_;
  ui::MainWindow window_{{.ticker = &timer_}};
};

TEST_F(WindowWatcherTimer, StartsOnceAt100MsKeepsItsScheduleAndStopsWithTheLastGame) {
  const std::string start = "start every 100";
  const std::string stop = "stop";
  std::vector<std::string> expected;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    GlueAndRun();
    expected.push_back(start);
    EXPECT_EQ(timer_.calls, expected);
    // A second game while the first is watched: the running timer is
    // neither started again nor restarted.
    GlueAndRun();
    EXPECT_EQ(timer_.calls, expected);
    ASSERT_TRUE(TickUntilStopped()) << "the timer was never stopped";
    expected.push_back(stop);
    EXPECT_EQ(timer_.calls, expected);
  }
}

// A window of the static class, for the ticker's beats to come to.
class BeatenWindow {
 public:
  BeatenWindow()
      : hwnd_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr)) {}
  ~BeatenWindow() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  // The id of the next WM_TIMER that comes to the window within the bound,
  // or 0.
  UINT_PTR NextBeat(std::chrono::milliseconds bound) const {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    MSG message;
    while (std::chrono::steady_clock::now() < deadline) {
      if (PeekMessageW(&message, hwnd_, WM_TIMER, WM_TIMER, PM_REMOVE)) return message.wParam;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_TIMER);
    }
    return 0;
  }

 private:
  HWND hwnd_;
};

TEST(WindowTicker, BeatsAsItsIdOnItsWindowUntilStopped) {
  BeatenWindow window;
  ASSERT_NE(window.hwnd(), nullptr);
  ui::WindowTicker ticker(IDT_WATCHER);
  ticker.Attach(window.hwnd());
  ASSERT_TRUE(ticker.Start(std::chrono::milliseconds(10)));
  EXPECT_EQ(window.NextBeat(std::chrono::seconds(10)), IDT_WATCHER);
  ticker.Stop();
  // Stopped: the window has no timer of that id left to kill.
  EXPECT_FALSE(KillTimer(window.hwnd(), IDT_WATCHER));
}

TEST(WindowTicker, HasNoBeatWithoutAWindow) {
  ui::WindowTicker ticker(IDT_WATCHER);
  EXPECT_FALSE(ticker.Start(std::chrono::milliseconds(100)));
  ticker.Stop();
  BeatenWindow window;
  ticker.Attach(window.hwnd());
  ticker.Attach(nullptr);
  EXPECT_FALSE(ticker.Start(std::chrono::milliseconds(100)));
}

}  // namespace
