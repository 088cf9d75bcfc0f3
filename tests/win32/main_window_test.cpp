// The main window's Open project: the caption, the bounds one value at a
// time, the paths and the modules, and a file it refuses changes nothing.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/module_list.h"
#include "platform/encoding.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "platform/window_win32.h"
#include "session/session.h"
#include "ui/ids.h"
#include "ui/main_window.h"

#include "temp_dir.h"

namespace {

using testing_support::TempDir;

// Logs the window's bounds each time they change, as "h w l t".
LRESULT CALLBACK LogBounds(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR log) {
  if (message == WM_WINDOWPOSCHANGED) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if ((pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) {
      RECT r;
      GetWindowRect(hwnd, &r);
      reinterpret_cast<std::vector<std::string>*>(log)->push_back(
          std::to_string(r.bottom - r.top) + " " + std::to_string(r.right - r.left) + " " +
          std::to_string(r.left) + " " + std::to_string(r.top));
    }
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ASSERT_TRUE(window_.Create(GetModuleHandleW(nullptr)));
    SetWindowPos(window_.hwnd(), nullptr, 10, 20, project::kDefaultWidth, project::kDefaultHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowSubclass(window_.hwnd(), LogBounds, 0, reinterpret_cast<DWORD_PTR>(&moves_));
  }
  void TearDown() override {
    DestroyWindow(window_.hwnd());
    // Closing the window ends the message loop it would run in: the quit
    // it posts must not end the next test's dialogs.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  std::string WriteProject(const std::string& bytes) { return folder_.Write("army.txp", bytes); }

  TempDir folder_;
  ui::MainWindow window_;
  std::vector<std::string> moves_;
};

TEST_F(MainWindowTest, OpenSetsCaptionThenGeometryOneValueAtATimeThenPathsAndAppendsModules) {
  const project::ProjectData data{{500, 400, 30, 40}, "e.col", "g.exe", "f.lnk", {"m1", "m2"}};
  const std::string path = WriteProject(project::EncodeProject(data));
  ASSERT_TRUE(window_.OpenProject(path));
  EXPECT_EQ(moves_, (std::vector<std::string>{"500 326 10 20", "500 400 10 20", "500 400 30 20",
                                              "500 400 30 40"}));
  EXPECT_EQ(window_.Caption(), platform::AnsiToWide(path));
  EXPECT_EQ(window_.Snapshot(), data);

  // Opening again appends the modules after those listed.
  ASSERT_TRUE(window_.OpenProject(path));
  EXPECT_EQ(project::Items(window_.Modules()), (std::vector<std::string>{"m1", "m2", "m1", "m2"}));

  // A file without modules leaves the list as it is.
  ASSERT_TRUE(window_.OpenProject(
      WriteProject(project::EncodeProject({data.geometry, "e", "g", "f", {}}))));
  EXPECT_EQ(window_.Modules().Count(), 4);
}

TEST_F(MainWindowTest, ABadOrMissingFileChangesNothing) {
  const std::string broken =
      WriteProject(project::EncodeProject({{1, 2, 3, 4}, "e", "g", "f", {"module"}}).substr(0, 40));
  const project::ProjectData before = window_.Snapshot();
  for (const std::string& path : {broken, folder_.Path("none.txp")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(window_.OpenProject(path));
    EXPECT_TRUE(moves_.empty());
    EXPECT_EQ(window_.Caption(), platform::Utf8ToWide(project::kDefaultTitleUtf8));
    EXPECT_EQ(window_.Snapshot(), before);
  }
}

// What the window asks of the programs it starts and of its beat, and on
// whose behalf: nothing is started.
class Recorder final : public session::Launcher,
                       public session::EditorLauncher,
                       public session::Ticker {
 public:
  platform::Result<std::unique_ptr<platform::Process>> Launch(platform::WindowId owner,
                                                              const std::string& game,
                                                              const std::string& colony,
                                                              const std::string&) override {
    games.push_back({owner, game + " " + colony});
    return std::unique_ptr<platform::Process>();  // the shell started none of its own
  }
  platform::Status Open(platform::WindowId owner, const std::string& editor,
                        const std::string& module, std::optional<std::int32_t>) override {
    editors.push_back({owner, editor + " " + module});
    return platform::Ok{};
  }
  bool Start(std::chrono::milliseconds) override { return true; }
  void Stop() override {}

  struct Started {
    platform::WindowId owner;
    std::string what;  // the program, then the file it is given
  };
  std::vector<Started> games, editors;
};

BOOL CALLBACK FindModuleList(HWND hwnd, LPARAM found) {
  if (GetDlgCtrlID(hwnd) != IDL_MODULES) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

// The game and the editor are started on the window's behalf: any message
// the shell shows for them is the window's, above it.
TEST(MainWindowStarts, TheGameAndTheEditorOnTheWindowsBehalf) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  TempDir folder;
  Recorder recorder;
  {
    ui::MainWindow window({.launcher = &recorder, .editor = &recorder, .ticker = &recorder});
    ASSERT_TRUE(window.Create(GetModuleHandleW(nullptr)));
    const std::string module = folder.Write("a.txm", "a1\r\n");
    const project::ProjectData data{{300, 400, 10, 20}, "e.col", "g.exe", "ed.exe", {module}};
    ASSERT_TRUE(window.OpenProject(folder.Write("army.txp", project::EncodeProject(data))));
    SendMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(IDM_GLUE_AND_RUN, BN_CLICKED), 0);
    HWND list = nullptr;
    EnumChildWindows(window.hwnd(), FindModuleList, reinterpret_cast<LPARAM>(&list));
    ASSERT_NE(list, nullptr);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    SendMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(IDL_MODULES, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(list));
    const platform::WindowId owner = platform::WindowIdOf(window.hwnd());
    ASSERT_NE(owner, platform::kNoWindow);
    ASSERT_EQ(recorder.games.size(), 1u);
    EXPECT_EQ(recorder.games[0].owner, owner);
    EXPECT_EQ(recorder.games[0].what, "g.exe " + folder.Path("army.txc"));
    ASSERT_EQ(recorder.editors.size(), 1u);
    EXPECT_EQ(recorder.editors[0].owner, owner);
    EXPECT_EQ(recorder.editors[0].what, "ed.exe " + module);
    DestroyWindow(window.hwnd());
  }
  // The quit the window posts as it goes must not end the next test's
  // dialogs.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace
