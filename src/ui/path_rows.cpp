#include "ui/path_rows.h"

#include <iterator>

#include "ui/controls.h"
#include "ui/ids.h"
#include "ui/pictures.h"

namespace ui {
namespace {

struct PathRowEntry {
  int pickerId;
  int pickerTop;
  const wchar_t* pickerHint;
  int editId;
  int editTop;
};

// A picker and, one pixel lower, its edit field.
constexpr PathRowEntry kPathRows[] = {
    {IDB_PICK_OPPONENT, 3, L"Колонния опонент", IDE_OPPONENT_PATH, 4},
    {IDB_PICK_GAME, 28, L"Найти Velmoran", IDE_GAME_PATH, 29},
    {IDB_PICK_EDITOR, 52, L"Найти Far", IDE_EDITOR_PATH, 53},
};
static_assert(std::size(kPathRows) == std::tuple_size_v<PathEdits>);

constexpr int kPickerLeft = 4;
constexpr int kPickerWidth = 23;
constexpr int kPickerHeight = 22;
constexpr int kEditLeft = 28;
constexpr int kEditWidth = 287;
constexpr int kEditHeight = 21;

}  // namespace

PathEdits CreatePathRows(HWND panel) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND hints = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               GetAncestor(panel, GA_ROOT), nullptr, instance, nullptr);
  PathEdits edits{};
  for (std::size_t row = 0; row < std::size(kPathRows); ++row) {
    const PathRowEntry& entry = kPathRows[row];
    // A picker is no tab stop: the focus order is the edit fields and the module list.
    HWND picker = CreateWindowExW(0, WC_BUTTONW, nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                  kPickerLeft, entry.pickerTop, kPickerWidth, kPickerHeight, panel,
                                  ChildId(entry.pickerId), instance, nullptr);
    edits[row] = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, kEditLeft,
                                 entry.editTop, kEditWidth, kEditHeight, panel,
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
