#pragma once
// MainForm, the program's one window. It holds the project state in its
// controls for the whole run (bounds, the three edit fields, the list box
// LB and the caption) and answers each control's event with one handler
// that calls the core.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "game/watcher.h"
#include "platform/desktop_win32.h"
#include "platform/error.h"
#include "project/module_list.h"
#include "project/project_file.h"
#include "ui/list_box_module_list.h"

namespace ui {

inline constexpr const wchar_t* kMainFormClass = L"TMainForm";

class TMainForm final {
 public:
  TMainForm() = default;
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;
  ~TMainForm();

  // Creates the window with every control and default, centred on the
  // screen, not yet shown. False when the system refuses.
  bool Create(HINSTANCE instance);
  HWND hwnd() const { return hwnd_; }

  // The project state as the project file stores it.
  project::ProjectData Snapshot() const;
  // The caption's bytes: the project path, or project::kDefaultTitle.
  const std::string& Caption() const { return caption_; }
  const project::ModuleList& Modules() const { return modules_; }

  // Open project with the file the open dialog gave: the file is read and
  // checked whole first, so a bad one changes nothing. A good one sets the
  // caption, then the height, width, left and top one at a time, the three
  // paths, and appends its modules to the list.
  platform::Status OpenProject(const std::string& path);

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  bool OnCreate(HWND hwnd, LPCREATESTRUCTW create);
  void OnSize(HWND hwnd, UINT state, int width, int height);
  void OnCommand(int id, UINT code, HWND control);
  LRESULT OnNotify(HWND hwnd, int id, NMHDR* header);
  void OnDrawItem(HWND hwnd, const DRAWITEMSTRUCT* item);
  void OnTimer(HWND hwnd, UINT id);
  void OnActivate(HWND hwnd, UINT state, HWND other, BOOL minimized);
  void OnSetFocus(HWND hwnd, HWND previous);
  void OnDestroy(HWND hwnd);

  // The commands, one per control event.
  void ToolButton1Click();   // New project
  void ToolButton2Click();   // Open project
  void ToolButton3Click();   // Save project
  void ToolButton4Click();   // Add module
  void ToolButton5Click();   // Remove module
  void ToolButton6Click();   // Move up
  void ToolButton7Click();   // Move down
  void ToolButton8Click();   // Glue and run
  void ToolButton11Click();  // Find error line
  void SpeedButton1Click();  // pick the opponent colony
  void SpeedButton2Click();  // pick the game
  void SpeedButton3Click();  // pick the editor
  void LBDblClick();         // open the selected module in the editor
  void Timer1Timer();        // the window watcher's tick

  project::Geometry Geometry() const;
  void SetGeometryStepwise(const project::Geometry& wanted);
  std::string Opponent() const;
  std::string Game() const;
  std::string Editor() const;
  void SetCaption(const std::string& caption);

  void CreatePanels();
  void Layout();
  void StartEditor(const std::string& parameters);

  HWND hwnd_ = nullptr;
  HWND toolBar1_ = nullptr;
  HWND panel1_ = nullptr;
  HWND panel2_ = nullptr;
  HWND edit1_ = nullptr;
  HWND edit2_ = nullptr;
  HWND edit3_ = nullptr;
  HWND lb_ = nullptr;
  HWND focus_ = nullptr;  // the control that had the focus when the window was left
  HIMAGELIST pickerImages_ = nullptr;

  std::string caption_;  // ANSI bytes of the project path, or project::kDefaultTitle
  ListBoxModuleList modules_;
  game::Watcher watcher_;
  platform::Win32Desktop desktop_;
};

}  // namespace ui
