#include "ui/input_query.h"

#include <windowsx.h>

#include "ui/controls.h"
#include "ui/error_box.h"
#include "ui/ids.h"

namespace ui {
namespace {

struct QueryState {
  const std::wstring* caption;
  const std::wstring* prompt;
  const std::wstring* initial;
  std::wstring text;
};

void InitQuery(HWND dialog, const QueryState& state) {
  SetWindowTextW(dialog, state.caption->c_str());
  SetDlgItemTextW(dialog, IDC_INPUTQUERY_PROMPT, state.prompt->c_str());
  HWND edit = GetDlgItem(dialog, IDC_INPUTQUERY_EDIT);
  Edit_LimitText(edit, kInputQueryMaxChars);
  SetWindowTextW(edit, state.initial->c_str());
  // The resource's font may lack Cyrillic letters; the window's own has them.
  SetFontOfChildren(dialog, UiFont());
  Edit_SetSel(edit, 0, -1);
  SetFocus(edit);
}

// A dialog procedure is called by Windows: nothing may be thrown out of it.
INT_PTR CALLBACK QueryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        InitQuery(dialog, *reinterpret_cast<QueryState*>(lParam));
        return FALSE;  // the focus is set: the edit field, not the first button
      case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
          case IDOK: {
            auto* state = reinterpret_cast<QueryState*>(GetWindowLongPtrW(dialog, DWLP_USER));
            state->text = WindowText(GetDlgItem(dialog, IDC_INPUTQUERY_EDIT));
            EndDialog(dialog, IDOK);
            return TRUE;
          }
          case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
  } catch (...) {
    ShowErrorBox(dialog, std::current_exception());
    return TRUE;
  }
  return FALSE;
}

}  // namespace

std::optional<std::wstring> InputQuery(HWND owner, const std::wstring& caption,
                                       const std::wstring& prompt, const std::wstring& initial) {
  QueryState state{&caption, &prompt, &initial, {}};
  // Wine keeps only 32 bits of the result: the dialog ends with an int.
  const INT_PTR result =
      DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_INPUTQUERY), owner, QueryProc,
                      reinterpret_cast<LPARAM>(&state));
  if (result != IDOK) return std::nullopt;
  return state.text;
}

}  // namespace ui
