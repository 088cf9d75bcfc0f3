#include "ui/window_layout.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>

#include "project/project_state.h"
#include "ui/controls.h"
#include "ui/ids.h"
#include "ui/path_rows.h"
#include "ui/tool_bar.h"

namespace ui {
namespace {

constexpr int kPathPanelHeight = 77;
constexpr int kListItemHeight = 13;

}  // namespace

std::optional<WindowBody> CreateWindowBody(HWND window) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Controls that take the focus sit in panels; WS_EX_CONTROLPARENT lets Tab
  // walk into them.
  WindowBody body{};
  body.panel = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, nullptr,
                               WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, kToolBarHeight,
                               project::kDefaultWidth, project::kDefaultHeight - kToolBarHeight,
                               window, ChildId(IDC_BODY_PANEL), instance, nullptr);
  if (!body.panel) return std::nullopt;
  body.pathPanel = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, nullptr,
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | kPanelRaised, 0, 0,
                                   project::kDefaultWidth, kPathPanelHeight, body.panel,
                                   ChildId(IDC_PATH_PANEL), instance, nullptr);
  if (!body.pathPanel) return std::nullopt;
  const PathEdits edits = CreatePathRows(body.pathPanel);
  body.moduleList = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_LISTBOXW, nullptr,
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0,
      kPathPanelHeight, project::kDefaultWidth,
      project::kDefaultHeight - kToolBarHeight - kPathPanelHeight, body.panel, ChildId(IDL_MODULES),
      instance, nullptr);
  if (std::find(edits.begin(), edits.end(), nullptr) != edits.end() || !body.moduleList) {
    return std::nullopt;
  }
  return body;
}

void ApplyUiFont(HWND window, const WindowBody& body) {
  SetFontOfChildren(window, UiFont());
  ListBox_SetItemHeight(body.moduleList, 0, kListItemHeight);
}

void LayOut(HWND window, HWND toolBar, const WindowBody& body) {
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  const int bodyHeight = std::max(0, height - kToolBarHeight);
  MoveWindow(toolBar, 0, 0, width, kToolBarHeight, TRUE);
  MoveWindow(body.panel, 0, kToolBarHeight, width, bodyHeight, TRUE);
  MoveWindow(body.pathPanel, 0, 0, width, kPathPanelHeight, TRUE);
  MoveWindow(body.moduleList, 0, kPathPanelHeight, width,
             std::max(0, bodyHeight - kPathPanelHeight), TRUE);
}

}  // namespace ui
