// The stand-ins themselves: the end-to-end tests believe what they log, so
// they must log exactly what reached them. Started here directly, the way
// the shell starts a program.
#include <gtest/gtest.h>

#include "driver.h"
#include "process_start_win32.h"

namespace e2e {
namespace {

struct Started {
  PROCESS_INFORMATION pi{};
  platform::UniqueHandle process, thread;
  ~Started() {
    if (process) {
      TerminateProcess(process.get(), 0);
      WaitForSingleObject(process.get(), 5000u * static_cast<DWORD>(PatienceFactor()));
    }
  }
};

void Start(Started& s, const std::wstring& exe, const std::wstring& parameters, WORD show,
           const std::wstring& log) {
  SetEnvironmentVariableW(L"COLONY_STANDIN_LOG", log.c_str());
  std::wstring commandLine = L"\"" + exe + L"\" " + parameters;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show;
  ASSERT_TRUE(
      testing_support::StartProcess(exe.c_str(), commandLine, FALSE, 0, nullptr, &startup, &s.pi))
      << GetLastError();
  s.process.reset(s.pi.hProcess);
  s.thread.reset(s.pi.hThread);
}

HWND FindGameWindow(DWORD pid) {
  HWND found = nullptr;
  WaitFor([&] {
    for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, L"Garnovex stand-in"); w != nullptr;
         w = FindWindowExW(nullptr, w, nullptr, L"Garnovex stand-in")) {
      if (ProcessOf(w) == pid) found = w;
    }
    return found != nullptr;
  });
  return found;
}

TEST(GameStandin, LogsItsArgumentsShowStateKeysAndMaximising) {
  TempDir dir;
  StandinLog log(dir / L"standin.log");
  Started game;
  Start(game, GameStandinExe(), L"-comp2 0 \"C:\\a b\\army.txc\" \"enemy \\\"x\\\\\" 0", SW_HIDE,
        log.path());
  HWND window = FindGameWindow(game.pi.dwProcessId);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window)) << "started hidden, the window must stay hidden";

  Send(window, WM_KEYDOWN, VK_F2, 0);
  Send(window, WM_KEYDOWN, 'A', 0x1e0001);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(WaitFor([&] {
    auto runs = log.Runs("game");
    return runs.size() == 1 && runs[0].Has("maximized");
  }));
  Post(window, WM_CLOSE);
  ASSERT_EQ(WaitForSingleObject(game.pi.hProcess, 10000u * static_cast<DWORD>(PatienceFactor())),
            WAIT_OBJECT_0);

  auto runs = log.Runs("game");
  ASSERT_EQ(runs.size(), 1u);
  const StandinRun& run = runs[0];
  EXPECT_EQ(run.pid, game.pi.dwProcessId);
  EXPECT_EQ(run.Arguments(),
            (std::vector<std::string>{"-comp2", "0", "C:\\a b\\army.txc", "enemy \"x\\", "0"}));
  EXPECT_EQ(run.args.at(0), Narrow(GameStandinExe()));
  EXPECT_EQ(run.cmdline, Narrow(L"\"" + GameStandinExe() +
                                L"\" -comp2 0 \"C:\\a b\\army.txc\" \"enemy \\\"x\\\\\" 0"));
  EXPECT_EQ(run.Rests("show"),
            (std::vector<std::string>{"useshowwindow 1 wShowWindow 0 nCmdShow 0"}));
  EXPECT_EQ(run.Rests("keydown"),
            (std::vector<std::string>{"wparam 0x71 lparam 0x0", "wparam 0x41 lparam 0x1e0001"}));
  ASSERT_FALSE(run.Rests("maximized").empty());
  EXPECT_EQ(run.Rests("maximized").front(), "zoomed 1 visible 1");
  EXPECT_EQ(run.Rests("exit"), (std::vector<std::string>{"close"}));
}

TEST(GameStandin, StartedNormallyItShowsItsWindowAndLogsThatShowState) {
  TempDir dir;
  StandinLog log(dir / L"standin.log");
  Started game;
  Start(game, GameStandinExe(), L"", SW_SHOWNORMAL, log.path());
  HWND window = FindGameWindow(game.pi.dwProcessId);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(window) != FALSE; }));
  auto runs = log.Runs("game");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].Arguments().empty());
  EXPECT_EQ(runs[0].Rests("show"),
            (std::vector<std::string>{"useshowwindow 1 wShowWindow 1 nCmdShow 1"}));
  EXPECT_FALSE(runs[0].Has("maximized"));
  EXPECT_FALSE(runs[0].Has("keydown"));
}

TEST(EditorStandin, LogsItsArgumentsAndExits) {
  TempDir dir;
  StandinLog log(dir / L"standin.log");
  Started editor;
  Start(editor, EditorStandinExe(), L"/e12 \"C:\\my mods\\a.txm\"", SW_SHOWNORMAL, log.path());
  ASSERT_EQ(WaitForSingleObject(editor.pi.hProcess, 10000u * static_cast<DWORD>(PatienceFactor())),
            WAIT_OBJECT_0);
  auto runs = log.Runs("editor");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Arguments(), (std::vector<std::string>{"/e12", "C:\\my mods\\a.txm"}));
  EXPECT_TRUE(runs[0].Has("exit"));
  EXPECT_TRUE(log.Runs("game").empty());
}

}  // namespace
}  // namespace e2e
