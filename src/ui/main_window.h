#pragma once
// MainWindow, the program's one window. It holds the project state in its
// controls for the whole run (its bounds, the three path fields and the
// module list box; the project file is the session's, shown in the caption)
// and answers each control's event with one handler that reads the controls,
// calls the session or the core, and shows what comes back. It routes the
// messages and holds the handlers; the pieces live beside it: the controls
// and their layout (window_layout.h), the toolbar and keys (tool_bar.h,
// shortcut_keys.h, from the commands' table), the path fields (path_rows.h,
// path_fields.h), where the window stands (placement.h) and what a drop
// asks for (dropped_files.h).
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_win32.h"
#include "platform/error.h"
#include "platform/owners_win32.h"
#include "project/module_list.h"
#include "project/project_file.h"
#include "ui/commands.h"
#include "ui/ids.h"
#include "session/session.h"
#include "ui/list_box_module_list.h"
#include "ui/path_rows.h"
#include "ui/watcher_timer.h"
#include "ui/window_layout.h"

namespace ui {

// The registered class name. Players' scripts, and the tests, find the
// window by it: it never changes.
inline constexpr const wchar_t* kMainWindowClass = L"TMainForm";

// What the window starts programs with and beats its watches on, each the
// window's own when none is given (the shell, its timer); the tests bring
// ones that record what is asked of them.
struct StandIns {
  session::Launcher* launcher = nullptr;
  session::EditorLauncher* editor = nullptr;
  session::Ticker* ticker = nullptr;
};

class MainWindow final {
 public:
  explicit MainWindow(StandIns standIns = {})
      : launcher_(standIns.launcher ? *standIns.launcher : shellLauncher_),
        editor_(standIns.editor ? *standIns.editor : shellEditor_),
        ticker_(standIns.ticker ? *standIns.ticker : windowTicker_) {}
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  // Creates the window with every control and default, centred on the
  // screen, not yet shown. False when the system refuses.
  bool Create(HINSTANCE instance);
  HWND hwnd() const { return hwnd_; }

  // The project state as the project file stores it, the path fields read
  // as PathFields reads them.
  project::ProjectData Snapshot() const { return ReadProject().data; }
  // The caption as the window shows it (GetWindowTextW): the project path,
  // or the default title.
  std::wstring Caption() const;
  const project::ModuleList& Modules() const { return modules_; }

  // Open project with the file the open dialog gave: the file is read and
  // checked whole first, so a bad one changes nothing. A good one sets the
  // caption, then the height, width, left and top one at a time, the three
  // paths, and appends its modules to the list.
  platform::Status OpenProject(const std::string& path);

  // The project named on the program's command line, opened as Open
  // project opens a chosen one; a relative path is taken from the current
  // folder, and the caption shows the full path. Called before the window
  // is first shown, so it appears where the project puts it. Returns what
  // to tell the user once the window shows when the project cannot be
  // opened (the window then keeps its defaults), nullopt when it opened.
  std::optional<std::wstring> OpenFromCommandLine(const std::wstring& argument);

  // Files dropped on the window, in the order the shell gives them: exactly
  // one project file (.txp) is opened as Open project opens it; anything
  // else is appended to the module list as Add module appends one. The
  // whole drop is looked at first: a folder, or a path the ANSI code page
  // cannot hold, is refused with an error box naming it, and nothing is
  // added.
  void DropFiles(const std::vector<std::wstring>& paths);

  // The keyboard shortcuts that apply now: the module list's own keys only
  // while it has the focus.
  HACCEL Shortcuts() const;

 private:
  // The commands' table names their handlers.
  friend std::span<const Command> Commands();

  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  bool OnCreate(HWND hwnd, LPCREATESTRUCTW create);
  void OnSize(HWND hwnd, UINT state, int width, int height);
  void OnCommand(int id, UINT code, HWND control);
  LRESULT OnNotify(HWND hwnd, int id, NMHDR* header);
  void OnDrawItem(HWND hwnd, const DRAWITEMSTRUCT* item);
  void OnTimer(HWND hwnd, UINT id);
  void OnDropFiles(HWND hwnd, HDROP drop);
  void OnActivate(HWND hwnd, UINT state, HWND other, BOOL minimized);
  void OnSetFocus(HWND hwnd, HWND previous);
  void OnClose(HWND hwnd);
  void OnDestroy(HWND hwnd);

  // The commands, one per control event; ui/commands.h dispatches most.
  void OnNewProject();
  void OnOpenProject();
  void OnSaveProject();
  void OnSaveProjectAs();
  void OnAddModule();
  void OnRemoveModule();
  void OnMoveUp();
  void OnMoveDown();
  void OnGlueAndRun();
  void OnFindErrorLine();
  void OnPickPath(const PathRow& row);  // a path row's picker
  void OnOpenModuleInEditor();          // a double click in the module list

  // Open project with a path the user gave, the error box when it cannot
  // be opened.
  void OpenProjectOrSay(const std::string& path);
  // Save project or Save as (the session's Save or SaveAs), the error box
  // when it cannot be saved.
  using SaveCall = platform::Result<std::optional<std::string>> (session::Session::*)(
      const project::ProjectData&, const session::Session::AskName&);
  void SaveProjectOrSay(SaveCall save);
  // The editor started on module (at line, when given), the error box when
  // it cannot be.
  void StartEditor(const std::string& module, std::optional<std::int32_t> line);

  // The project state with the path fields read once each, from the top;
  // refused: the text of the first the code page cannot hold, if any.
  struct ReadState {
    project::ProjectData data;
    std::optional<std::wstring> refused;
  };
  ReadState ReadProject() const;
  // The caption shows the session's project file, or the default title.
  void ShowCaption();
  // The games dropped watches left running hidden, with no window to
  // show, told in one box; nothing when there are none.
  void SayHiddenGames(const std::vector<session::LeftGame>& left);

  HWND hwnd_ = nullptr;
  HWND toolBar_ = nullptr;
  WindowBody body_{};     // the path rows and the module list, below the toolbar
  HWND focus_ = nullptr;  // the control that had the focus when the window was left
  platform::UniqueImageList pickerImages_;
  platform::UniqueAccelerators windowKeys_;      // anywhere in the window
  platform::UniqueAccelerators moduleListKeys_;  // while the module list has the focus

  ListBoxModuleList modules_;
  platform::Win32Desktop desktop_;
  session::ShellLauncher shellLauncher_;
  session::ShellEditorLauncher shellEditor_;  // in the COM the program entered
  WindowTicker windowTicker_{IDT_WATCHER};    // given this window once it is made
  session::Launcher& launcher_;
  session::EditorLauncher& editor_;
  session::Ticker& ticker_;
  // The project file, the glue and the line lookup.
  session::Session session_;
  // Glue and run, each game started on this window's behalf and watched for.
  session::GameRunner games_{session_, desktop_, launcher_, ticker_};
};

}  // namespace ui
