#include "ui/tool_bar.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "ui/commands.h"
#include "ui/controls.h"
#include "ui/ids.h"
#include "ui/pictures.h"
#include "ui/shortcut_keys.h"

namespace ui {
namespace {

constexpr int kToolBarEdge = 2;  // the etched lines along its top and bottom
constexpr int kToolButtonWidth = 23;
constexpr int kToolButtonHeight = 22;
constexpr int kSeparatorWidth = 8;

// The command of a toolbar button, nullptr for a gap.
const Command* ButtonCommand(UINT_PTR id) {
  return id <= static_cast<UINT_PTR>(INT_MAX) ? FindCommand(static_cast<int>(id)) : nullptr;
}

// The hint a button shows: its text, then the key that runs its command
// too, in brackets ("Сохранить прокт (Ctrl+S)"). Empty for none.
const std::wstring& HintOf(const Command& command) {
  static const auto hints = [] {
    std::vector<std::wstring> all;
    for (const Command& entry : Commands()) {
      std::wstring& hint = all.emplace_back();
      if (entry.hint == nullptr) continue;
      hint = entry.hint;
      if (const wchar_t* key = ShortcutName(entry.id)) hint += std::wstring(L" (") + key + L")";
    }
    return all;
  }();
  return hints[static_cast<std::size_t>(&command - Commands().data())];
}

// The toolbar's etched top and bottom lines lie outside its client area,
// so the buttons are laid out between them. The toolbar does not own the
// image list it is given: it goes when the toolbar goes.
LRESULT CALLBACK ToolBarEdgeProc(HWND toolBar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR pictures) {
  switch (message) {
    case WM_NCCALCSIZE: {
      const LRESULT result = DefSubclassProc(toolBar, message, wParam, lParam);
      // Both forms of the message start with the window's rectangle.
      auto* rect = reinterpret_cast<RECT*>(lParam);
      rect->top += kToolBarEdge;
      rect->bottom = std::max(rect->top, rect->bottom - kToolBarEdge);
      return result;
    }
    case WM_NCPAINT: {
      const LRESULT result = DefSubclassProc(toolBar, message, wParam, lParam);
      RECT rect;
      GetWindowRect(toolBar, &rect);
      OffsetRect(&rect, -rect.left, -rect.top);
      if (const auto dc = platform::WindowDc::Whole(toolBar)) {
        DrawEdge(dc.get(), &rect, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
      }
      return result;
    }
    case WM_NCDESTROY: {
      // The pictures go once the toolbar is gone.
      const platform::UniqueImageList owned(reinterpret_cast<HIMAGELIST>(pictures));
      RemoveWindowSubclass(toolBar, ToolBarEdgeProc, 0);
      return DefSubclassProc(toolBar, message, wParam, lParam);
    }
  }
  return DefSubclassProc(toolBar, message, wParam, lParam);
}

// The buttons are drawn raised, and sunken while pressed, whatever visual
// style the system has: a style would draw them flat.
LRESULT DrawToolButton(const NMTBCUSTOMDRAW& draw, HIMAGELIST pictures) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const Command* button = ButtonCommand(draw.nmcd.dwItemSpec);
      if (!button || button->picture == Picture::kNone) return CDRF_DODEFAULT;
      HDC dc = draw.nmcd.hdc;
      RECT rect = draw.nmcd.rc;
      const bool pressed = (draw.nmcd.uItemState & (CDIS_SELECTED | CDIS_CHECKED)) != 0;
      FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | (pressed ? 0 : BF_SOFT));
      DrawCentredPicture(dc, rect, pictures, button->picture, pressed);
      return CDRF_SKIPDEFAULT;
    }
  }
  return CDRF_DODEFAULT;
}

}  // namespace

HWND CreateToolBar(HWND parent) {
  platform::UniqueImageList pictures = CreateToolBarImages();
  if (!pictures) return nullptr;
  RECT client;
  GetClientRect(parent, &client);
  HWND toolBar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_TOOLTIPS |
                                     CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                                 0, 0, client.right - client.left, kToolBarHeight, parent,
                                 ChildId(IDC_TOOLBAR), GetModuleHandleW(nullptr), nullptr);
  if (!toolBar) return nullptr;
  if (!SetWindowSubclass(toolBar, ToolBarEdgeProc, 0,
                         reinterpret_cast<DWORD_PTR>(pictures.get()))) {
    DestroyWindow(toolBar);
    return nullptr;
  }
  // From here the subclass destroys the pictures with the toolbar.
  HIMAGELIST const shown = pictures.release();
  SetWindowPos(toolBar, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

  SendMessageW(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(toolBar, TB_SETBITMAPSIZE, 0, MAKELPARAM(kPictureSize, kPictureSize));
  SendMessageW(toolBar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(shown));
  std::vector<TBBUTTON> buttons;
  for (const Command& command : Commands()) {
    const bool gap = command.id == 0;
    if (!gap && command.picture == Picture::kNone) continue;  // keys only
    TBBUTTON& button = buttons.emplace_back();
    button.idCommand = command.id;
    button.fsState = TBSTATE_ENABLED;
    if (gap) {
      button.iBitmap = kSeparatorWidth;  // a separator's width
      button.fsStyle = BTNS_SEP;
    } else {
      button.iBitmap = static_cast<int>(command.picture);
      button.fsStyle = BTNS_BUTTON;
    }
    button.iString = -1;
  }
  SendMessageW(toolBar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  SendMessageW(toolBar, TB_SETBUTTONSIZE, 0, MAKELPARAM(kToolButtonWidth, kToolButtonHeight));
  return toolBar;
}

std::optional<LRESULT> ToolBarNotify(HWND toolBar, NMHDR* header) {
  if (header->hwndFrom == toolBar && header->code == NM_CUSTOMDRAW) {
    const auto pictures =
        reinterpret_cast<HIMAGELIST>(SendMessageW(toolBar, TB_GETIMAGELIST, 0, 0));
    return DrawToolButton(*reinterpret_cast<NMTBCUSTOMDRAW*>(header), pictures);
  }
  // The toolbar's tooltip asks for a button's hint, and the toolbar passes
  // the question on to its parent.
  if (header->code == TTN_GETDISPINFOW &&
      header->hwndFrom == reinterpret_cast<HWND>(SendMessageW(toolBar, TB_GETTOOLTIPS, 0, 0))) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    const Command* button = ButtonCommand(header->idFrom);
    info->hinst = nullptr;
    info->lpszText = const_cast<wchar_t*>(button ? HintOf(*button).c_str() : L"");
    return 0;
  }
  return std::nullopt;
}

}  // namespace ui
