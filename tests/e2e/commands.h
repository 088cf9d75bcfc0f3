#pragma once
// The program's commands as the user gives them: a click on a toolbar
// button or on a picker. The WM_COMMAND such a click sends names the control
// it came from, the toolbar for all its buttons and each picker for itself;
// a command that only keys give comes from no control.
#include "ui/ids.h"

namespace e2e {

struct Command {
  int id;            // the command id WM_COMMAND carries
  int sender;        // the id of the control whose click sends it
  const char* name;  // for failure messages
};

constexpr Command OnToolbar(int id, const char* name) { return {id, IDC_TOOLBAR, name}; }
constexpr Command Picker(int id, const char* name) { return {id, id, name}; }
constexpr Command KeysOnly(int id, const char* name) { return {id, 0, name}; }

inline constexpr Command kNewProject = OnToolbar(IDM_NEW_PROJECT, "New project");
inline constexpr Command kOpenProject = OnToolbar(IDM_OPEN_PROJECT, "Open project");
inline constexpr Command kSaveProject = OnToolbar(IDM_SAVE_PROJECT, "Save project");
inline constexpr Command kSaveProjectAs =
    KeysOnly(IDM_SAVE_PROJECT_AS, "Save project as (Ctrl+Shift+S, F12)");
inline constexpr Command kAddModule = OnToolbar(IDM_ADD_MODULE, "Add module");
inline constexpr Command kRemoveModule = OnToolbar(IDM_REMOVE_MODULE, "Remove module");
inline constexpr Command kMoveUp = OnToolbar(IDM_MOVE_UP, "Move up");
inline constexpr Command kMoveDown = OnToolbar(IDM_MOVE_DOWN, "Move down");
inline constexpr Command kGlueAndRun = OnToolbar(IDM_GLUE_AND_RUN, "Glue and run");
inline constexpr Command kFindErrorLine = OnToolbar(IDM_FIND_ERROR_LINE, "Find error line");
inline constexpr Command kBlankPageButton =
    OnToolbar(IDM_BLANK_PAGE_BUTTON, "the blank page button without a command");

inline constexpr Command kPickOpponent = Picker(IDB_PICK_OPPONENT, "Pick opponent colony");
inline constexpr Command kPickGame = Picker(IDB_PICK_GAME, "Pick game");
inline constexpr Command kPickEditor = Picker(IDB_PICK_EDITOR, "Pick editor");

}  // namespace e2e
