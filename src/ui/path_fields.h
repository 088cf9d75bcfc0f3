#pragma once
// The path rows' edit fields as the commands see them: shown from the
// project's ANSI code page bytes, and read back the one way the commands,
// Save and Snapshot read them. Each field is found by its row of kPathRows;
// the window keeps no handle of its own to any.
#include <windows.h>

#include <array>
#include <iterator>
#include <optional>
#include <string>

#include "project/project_file.h"
#include "ui/path_rows.h"

namespace ui {

// The row's edit field in panel, the path panel the rows were created in.
HWND PathEdit(HWND panel, const PathRow& row);

// Shows each row's default text.
void ShowDefaultPaths(HWND panel);
// Shows ansi, a path in the ANSI code page, in the row's field.
void ShowPath(HWND panel, const PathRow& row, const std::string& ansi);

// The fields read once each, from the top, as their ANSI code page bytes,
// each with whether the player typed a character the code page cannot hold
// (the bytes then have '?' for it). A row's own default text was never
// typed and names no file: it is taken as it stands, whatever the code page
// makes of it.
class PathFields {
 public:
  explicit PathFields(HWND panel);

  // The paths into data, where the project file keeps them; returns the
  // text of the first field the code page cannot hold, if any.
  std::optional<std::wstring> CopyTo(project::ProjectData& data) const;

  // The path of row (one of kPathRows) as a command takes it: nullopt, after the error box
  // naming it, when the code page cannot hold it.
  std::optional<std::string> PathOrRefuse(HWND owner, const PathRow& row) const;

 private:
  struct Field {
    std::wstring text;
    std::string ansi;
    bool outsideCodePage = false;
  };
  std::array<Field, std::size(kPathRows)> fields_;  // in the order of kPathRows
};

}  // namespace ui
