#pragma once
// The path panel's three rows, one for each path the project keeps: a
// picker (a button with a hand on it, which opens a file dialog) and the
// edit field it fills in. One table describes them; the window creates,
// fills, reads and saves the fields from it. The pickers are owner-drawn and
// report to the main window as its other controls do: WM_COMMAND with their
// IDB_PICK_ ids.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <iterator>
#include <string>

#include "project/project_file.h"
#include "project/project_state.h"
#include "ui/file_dialogs.h"
#include "ui/ids.h"

namespace ui {

struct PathRow {
  int editId;
  int pickerId;
  int top;  // the picker's; its edit field is one pixel lower
  const wchar_t* pickerHint;
  const FileDialog& dialog;                  // the picker's open dialog
  const wchar_t* fileName;                   // the pattern put into its name box
  const char* defaultText;                   // the field's text at start, UTF-8
  std::string project::ProjectData::*field;  // where the project file keeps it
};

// From the top.
inline constexpr PathRow kPathRows[] = {
    // "Колонния опонент", misspelt, as the tool has always shown it: players
    // and their scripts know the hint by it. It stays as it is.
    {IDE_OPPONENT_PATH, IDB_PICK_OPPONENT, 3, L"Колонния опонент", kOpponentOpenDialog, L"*.col",
     project::kDefaultOpponent, &project::ProjectData::opponent},
    {IDE_GAME_PATH, IDB_PICK_GAME, 28, L"Найти Velmoran", kProgramOpenDialog, L"*.exe",
     project::kDefaultGame, &project::ProjectData::game},
    {IDE_EDITOR_PATH, IDB_PICK_EDITOR, 52, L"Найти Far", kProgramOpenDialog, L"*.exe;*.lnk",
     project::kDefaultEditor, &project::ProjectData::editor},
};

// The row that fills field, found while compiling: a field no row fills
// does not compile.
consteval const PathRow& PathRowOf(std::string project::ProjectData::*field) {
  for (const PathRow& row : kPathRows) {
    if (row.field == field) return row;
  }
  throw "no path row fills this field";
}

// The row whose edit field, or whose picker, has this id; nullptr for none.
const PathRow* PathRowOfEdit(int id);
const PathRow* PathRowOfPicker(int id);

// The rows' edit fields from the top; null where the system refused one.
using PathEdits = std::array<HWND, std::size(kPathRows)>;

// Creates the rows in panel, and the pickers' hints in a tooltip owned by
// the panel's top-level window.
PathEdits CreatePathRows(HWND panel);

// A picker's face: a raised button with the hand on it, pressed in while
// held down, greyed when disabled. pictures: those of CreatePickerImages.
void DrawPicker(const DRAWITEMSTRUCT& item, HIMAGELIST pictures);

}  // namespace ui
