#include "ui/path_rows.h"

#include <iterator>

#include "ui/controls.h"
#include "ui/pictures.h"

namespace ui {
namespace {

constexpr int kPickerLeft = 4;
constexpr int kPickerWidth = 23;
constexpr int kPickerHeight = 22;
constexpr int kEditLeft = 28;
constexpr int kEditWidth = 287;
constexpr int kEditHeight = 21;

}  // namespace

const PathRow* PathRowOfEdit(int id) {
  for (const PathRow& row : kPathRows) {
    if (row.editId == id) return &row;
  }
  return nullptr;
}

const PathRow* PathRowOfPicker(int id) {
  for (const PathRow& row : kPathRows) {
    if (row.pickerId == id) return &row;
  }
  return nullptr;
}

PathEdits CreatePathRows(HWND panel) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND hints = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               GetAncestor(panel, GA_ROOT), nullptr, instance, nullptr);
  PathEdits edits{};
  for (std::size_t row = 0; row < std::size(kPathRows); ++row) {
    const PathRow& entry = kPathRows[row];
    // A picker is no tab stop: the focus order is the edit fields and the module list.
    HWND picker = CreateWindowExW(0, WC_BUTTONW, nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                  kPickerLeft, entry.top, kPickerWidth, kPickerHeight, panel,
                                  ChildId(entry.pickerId), instance, nullptr);
    edits[row] = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, kEditLeft,
                                 entry.top + 1, kEditWidth, kEditHeight, panel,
                                 ChildId(entry.editId), instance, nullptr);
    if (hints && picker) {
      TOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = panel;
      tool.uId = reinterpret_cast<UINT_PTR>(picker);
      tool.lpszText = const_cast<wchar_t*>(entry.pickerHint);
      SendMessageW(hints, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  return edits;
}

void DrawPicker(const DRAWITEMSTRUCT& item, HIMAGELIST pictures) {
  RECT rect = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  DrawFrameControl(item.hDC, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  DrawCentredPicture(item.hDC, rect, pictures, disabled ? kPickerDisabled : kPickerNormal, pushed);
}

}  // namespace ui
