#pragma once
// The program's commands as the user gives them, by name: a click on a
// toolbar button or on a picker. The WM_COMMAND such a click sends names the
// control it came from, the toolbar for all its buttons and each picker for
// itself, so every command carries that control's id with its own.
#include "ui/ids.h"

namespace e2e {

struct Command {
  int id;            // the command id WM_COMMAND carries
  int sender;        // the id of the control whose click sends it
  const char* name;  // for failure messages
};

constexpr Command ToolButton(int id, const char* name) { return {id, IDC_TOOLBAR1, name}; }
constexpr Command Picker(int id, const char* name) { return {id, id, name}; }

inline constexpr Command kNewProject = ToolButton(IDM_TOOLBUTTON1, "New project");
inline constexpr Command kOpenProject = ToolButton(IDM_TOOLBUTTON2, "Open project");
inline constexpr Command kSaveProject = ToolButton(IDM_TOOLBUTTON3, "Save project");
inline constexpr Command kAddModule = ToolButton(IDM_TOOLBUTTON4, "Add module");
inline constexpr Command kRemoveModule = ToolButton(IDM_TOOLBUTTON5, "Remove module");
inline constexpr Command kMoveUp = ToolButton(IDM_TOOLBUTTON6, "Move up");
inline constexpr Command kMoveDown = ToolButton(IDM_TOOLBUTTON7, "Move down");
inline constexpr Command kGlueAndRun = ToolButton(IDM_TOOLBUTTON8, "Glue and run");
inline constexpr Command kFindErrorLine = ToolButton(IDM_TOOLBUTTON11, "Find error line");
// The last button of the toolbar has no command of its own.
inline constexpr Command kButtonWithoutACommand = ToolButton(IDM_TOOLBUTTON12, "Button 12");

inline constexpr Command kPickOpponent = Picker(IDB_SPEEDBUTTON1, "Pick opponent colony");
inline constexpr Command kPickGame = Picker(IDB_SPEEDBUTTON2, "Pick game");
inline constexpr Command kPickEditor = Picker(IDB_SPEEDBUTTON3, "Pick editor");

}  // namespace e2e
