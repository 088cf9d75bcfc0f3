#include "ui/path_fields.h"

#include <utility>

#include "platform/encoding.h"
#include "ui/ansi_path.h"
#include "ui/controls.h"
#include "ui/error_box.h"

namespace ui {

HWND PathEdit(HWND panel, const PathRow& row) { return GetDlgItem(panel, row.editId); }

void ShowDefaultPaths(HWND panel) {
  for (const PathRow& row : kPathRows) {
    SetWindowTextW(PathEdit(panel, row), platform::Utf8ToWide(row.defaultText).c_str());
  }
}

void ShowPath(HWND panel, const PathRow& row, const std::string& ansi) {
  SetWindowTextW(PathEdit(panel, row), platform::AnsiToWide(ansi).c_str());
}

PathFields::PathFields(HWND panel) {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const PathRow& row = kPathRows[i];
    Field& field = fields_[i];
    field.text = WindowText(PathEdit(panel, row));
    field.ansi = platform::WideToAnsi(field.text, &field.outsideCodePage);
    if (field.text == platform::Utf8ToWide(row.defaultText)) field.outsideCodePage = false;
  }
}

std::optional<std::wstring> PathFields::CopyTo(project::ProjectData& data) const {
  std::optional<std::wstring> refused;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const Field& field = fields_[i];
    if (field.outsideCodePage && !refused) refused = field.text;
    data.*kPathRows[i].field = field.ansi;
  }
  return refused;
}

std::optional<std::string> PathFields::PathOrRefuse(HWND owner, const PathRow& row) const {
  const Field& field = fields_[static_cast<std::size_t>(&row - kPathRows)];
  if (field.outsideCodePage) {
    ShowErrorBox(owner, OutsideCodePageMessage(field.text));
    return std::nullopt;
  }
  return field.ansi;
}

}  // namespace ui
