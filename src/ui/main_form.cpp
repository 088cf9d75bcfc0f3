#include "ui/main_form.h"

#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include "editor/editor_command.h"
#include "editor/line_number.h"
#include "editor/locator.h"
#include "game/launcher.h"
#include "glue/gluer.h"
#include "platform/encoding.h"
#include "platform/shell.h"
#include "project/module_list.h"
#include "project/project_state.h"
#include "ui/controls.h"
#include "ui/error_box.h"
#include "ui/file_dialogs.h"
#include "ui/ids.h"
#include "ui/input_query.h"
#include "ui/pictures.h"

// Hands a message cracked by <windowsx.h> to the member function of the
// same shape.
#define FORWARD_TO(member) [this](auto... args) { return member(args...); }

namespace ui {
namespace {

constexpr int kToolBarHeight = 29;
constexpr int kToolBarEdge = 2;  // the etched lines along its top and bottom
constexpr int kToolButtonWidth = 23;
constexpr int kToolButtonHeight = 22;
constexpr int kSeparatorWidth = 8;
constexpr int kPanel2Height = 77;
constexpr int kListItemHeight = 13;

constexpr int kNoPicture = -1;

struct ToolButtonEntry {
  int picture;  // kNoPicture: a separator
  int id;
  const wchar_t* hint;  // nullptr: none
};

// ToolBar1, left to right.
constexpr ToolButtonEntry kToolBar1[] = {
    {0, IDM_TOOLBUTTON1, L"Новый проект"},
    {1, IDM_TOOLBUTTON2, L"Открыть проект"},
    {2, IDM_TOOLBUTTON3, L"Сохранить прокт"},
    {8, IDM_TOOLBUTTON8, L"Склеить и запустить"},
    {kNoPicture, IDM_TOOLBUTTON9, nullptr},
    {3, IDM_TOOLBUTTON12, nullptr},
    {4, IDM_TOOLBUTTON4, L"Добавить файл в проект"},
    {5, IDM_TOOLBUTTON5, L"Удалить файл из проекта"},
    {6, IDM_TOOLBUTTON6, L"Выше"},
    {7, IDM_TOOLBUTTON7, L"Ниже"},
    {kNoPicture, IDM_TOOLBUTTON10, nullptr},
    {9, IDM_TOOLBUTTON11, L"Найти ошибку"},
};

struct PathRowEntry {
  int pickerId;
  int pickerTop;
  const wchar_t* pickerHint;
  int editId;
  int editTop;
};

// Panel2's three rows: a picker and, one pixel lower, its edit field.
constexpr PathRowEntry kPathRows[] = {
    {IDB_SPEEDBUTTON1, 3, L"Колонния опонент", IDE_EDIT1, 4},
    {IDB_SPEEDBUTTON2, 28, L"Найти Velmoran", IDE_EDIT2, 29},
    {IDB_SPEEDBUTTON3, 52, L"Найти Far", IDE_EDIT3, 53},
};
constexpr int kPickerLeft = 4;
constexpr int kPickerWidth = 23;
constexpr int kPickerHeight = 22;
constexpr int kEditLeft = 28;
constexpr int kEditWidth = 287;
constexpr int kEditHeight = 21;

HMENU ChildId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// The toolbar's etched top and bottom lines lie outside its client area,
// so the buttons are laid out between them.
LRESULT CALLBACK ToolBarEdgesProc(HWND toolBar, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR, DWORD_PTR) {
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
      if (HDC dc = GetWindowDC(toolBar)) {
        DrawEdge(dc, &rect, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
        ReleaseDC(toolBar, dc);
      }
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(toolBar, ToolBarEdgesProc, 0);
      break;
  }
  return DefSubclassProc(toolBar, message, wParam, lParam);
}

const ToolButtonEntry* FindToolButton(UINT_PTR id) {
  for (const ToolButtonEntry& button : kToolBar1) {
    if (static_cast<UINT_PTR>(button.id) == id) return &button;
  }
  return nullptr;
}

// The buttons are drawn raised, and sunken while pressed, whatever visual
// style the system has: a style would draw them flat.
LRESULT DrawToolButton(const NMTBCUSTOMDRAW& draw, HIMAGELIST pictures) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const ToolButtonEntry* button = FindToolButton(draw.nmcd.dwItemSpec);
      if (!button || button->picture == kNoPicture) return CDRF_DODEFAULT;
      HDC dc = draw.nmcd.hdc;
      RECT rect = draw.nmcd.rc;
      const bool pressed = (draw.nmcd.uItemState & (CDIS_SELECTED | CDIS_CHECKED)) != 0;
      FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | (pressed ? 0 : BF_SOFT));
      const int shift = pressed ? 1 : 0;
      const int x = rect.left + (rect.right - rect.left - kPictureSize) / 2 + shift;
      const int y = rect.top + (rect.bottom - rect.top - kPictureSize) / 2 + shift;
      ImageList_Draw(pictures, button->picture, dc, x, y, ILD_TRANSPARENT);
      return CDRF_SKIPDEFAULT;
    }
  }
  return CDRF_DODEFAULT;
}

}  // namespace

TMainForm::~TMainForm() {
  if (hwnd_) DestroyWindow(hwnd_);
  if (imageList1_) ImageList_Destroy(imageList1_);
  if (pickerImages_) ImageList_Destroy(pickerImages_);
}

bool TMainForm::Create(HINSTANCE instance) {
  if (!RegisterPanelClass(instance)) return false;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 0, 0,
                                           LR_DEFAULTSIZE | LR_SHARED));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kMainFormClass;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  // Centred on the screen at the first show only; a project opened later
  // puts the window where the project says.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - project::kDefaultWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - project::kDefaultHeight) / 2;
  const std::wstring title = platform::Utf8ToWide(project::kDefaultTitleUtf8);
  return CreateWindowExW(0, kMainFormClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                         left, top, project::kDefaultWidth, project::kDefaultHeight, nullptr, nullptr, instance,
                         this) != nullptr;
}

LRESULT CALLBACK TMainForm::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TMainForm* form = nullptr;
  if (message == WM_NCCREATE) {
    form = static_cast<TMainForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  } else {
    form = reinterpret_cast<TMainForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (!form) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    form->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // Nothing may unwind into Windows: whatever a handler throws ends that
  // handler and is shown, and the window goes on.
  try {
    return form->HandleMessage(message, wParam, lParam);
  } catch (...) {
    ShowErrorBox(hwnd, std::current_exception());
    return message == WM_CREATE ? -1 : 0;
  }
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    HANDLE_MSG(hwnd_, WM_CREATE, FORWARD_TO(OnCreate));
    HANDLE_MSG(hwnd_, WM_SIZE, FORWARD_TO(OnSize));
    HANDLE_MSG(hwnd_, WM_NOTIFY, FORWARD_TO(OnNotify));
    HANDLE_MSG(hwnd_, WM_DRAWITEM, FORWARD_TO(OnDrawItem));
    HANDLE_MSG(hwnd_, WM_TIMER, FORWARD_TO(OnTimer));
    HANDLE_MSG(hwnd_, WM_ACTIVATE, FORWARD_TO(OnActivate));
    HANDLE_MSG(hwnd_, WM_SETFOCUS, FORWARD_TO(OnSetFocus));
    HANDLE_MSG(hwnd_, WM_DESTROY, FORWARD_TO(OnDestroy));
    case WM_COMMAND:
      OnCommand(GET_WM_COMMAND_ID(wParam, lParam), GET_WM_COMMAND_CMD(wParam, lParam),
                GET_WM_COMMAND_HWND(wParam, lParam));
      return 0;
    case WM_NOTIFYFORMAT:
      // The hints are Russian: the toolbar and tooltips must ask in UTF-16.
      return lParam == NF_QUERY ? NFR_UNICODE : DefWindowProcW(hwnd_, message, wParam, lParam);
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool TMainForm::OnCreate(HWND, LPCREATESTRUCTW) {
  caption_ = project::kDefaultTitle;
  imageList1_ = CreateToolBarImages();
  pickerImages_ = CreatePickerImages();
  if (!imageList1_ || !pickerImages_) return false;
  CreateToolBar1();
  CreatePanels();
  if (!toolBar1_ || !panel1_ || !panel2_ || !edit1_ || !edit2_ || !edit3_ || !lb_) return false;
  modules_.Attach(lb_);

  SetFontOfChildren(hwnd_, UiFont());
  // WM_SETFONT measures the items anew, so their height comes after it.
  ListBox_SetItemHeight(lb_, 0, kListItemHeight);

  SetWindowTextW(edit1_, platform::Utf8ToWide(project::kDefaultOpponent).c_str());
  SetWindowTextW(edit2_, platform::Utf8ToWide(project::kDefaultGame).c_str());
  SetWindowTextW(edit3_, platform::Utf8ToWide(project::kDefaultEditor).c_str());
  focus_ = edit1_;
  Layout();
  return true;
}

void TMainForm::CreateToolBar1() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  toolBar1_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_TOOLTIPS |
                                  CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                              0, 0, project::kDefaultWidth, kToolBarHeight, hwnd_, ChildId(IDC_TOOLBAR1),
                              instance, nullptr);
  if (!toolBar1_) return;
  SetWindowSubclass(toolBar1_, ToolBarEdgesProc, 0, 0);
  SetWindowPos(toolBar1_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

  SendMessageW(toolBar1_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(toolBar1_, TB_SETBITMAPSIZE, 0, MAKELPARAM(kPictureSize, kPictureSize));
  SendMessageW(toolBar1_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(imageList1_));
  TBBUTTON buttons[std::size(kToolBar1)] = {};
  for (std::size_t i = 0; i < std::size(kToolBar1); ++i) {
    const ToolButtonEntry& entry = kToolBar1[i];
    TBBUTTON& button = buttons[i];
    button.idCommand = entry.id;
    button.fsState = TBSTATE_ENABLED;
    if (entry.picture == kNoPicture) {
      button.iBitmap = kSeparatorWidth;  // a separator's width
      button.fsStyle = BTNS_SEP;
    } else {
      button.iBitmap = entry.picture;
      button.fsStyle = BTNS_BUTTON;
    }
    button.iString = -1;
  }
  SendMessageW(toolBar1_, TB_ADDBUTTONSW, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
  SendMessageW(toolBar1_, TB_SETBUTTONSIZE, 0, MAKELPARAM(kToolButtonWidth, kToolButtonHeight));
}

void TMainForm::CreatePanels() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Controls that take the focus sit in panels; WS_EX_CONTROLPARENT lets Tab
  // walk into them.
  panel1_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, nullptr,
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, kToolBarHeight, project::kDefaultWidth,
                            project::kDefaultHeight - kToolBarHeight, hwnd_, ChildId(IDC_PANEL1), instance,
                            nullptr);
  if (!panel1_) return;
  panel2_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, nullptr,
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | kPanelRaised, 0, 0,
                            project::kDefaultWidth, kPanel2Height, panel1_, ChildId(IDC_PANEL2), instance,
                            nullptr);
  if (!panel2_) return;

  hints_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                           nullptr, instance, nullptr);
  HWND* edits[] = {&edit1_, &edit2_, &edit3_};
  for (std::size_t row = 0; row < std::size(kPathRows); ++row) {
    const PathRowEntry& entry = kPathRows[row];
    // A picker is no tab stop: the focus order is the edit fields and LB.
    HWND picker = CreateWindowExW(0, WC_BUTTONW, nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                  kPickerLeft, entry.pickerTop, kPickerWidth, kPickerHeight, panel2_,
                                  ChildId(entry.pickerId), instance, nullptr);
    speedButtons_[row] = picker;
    *edits[row] = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, kEditLeft,
                                  entry.editTop, kEditWidth, kEditHeight, panel2_,
                                  ChildId(entry.editId), instance, nullptr);
    if (hints_ && picker) {
      TOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = panel2_;
      tool.uId = reinterpret_cast<UINT_PTR>(picker);
      tool.lpszText = const_cast<wchar_t*>(entry.pickerHint);
      SendMessageW(hints_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  lb_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTBOXW, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
                            LBS_NOINTEGRALHEIGHT,
                        0, kPanel2Height, project::kDefaultWidth, project::kDefaultHeight - kToolBarHeight - kPanel2Height,
                        panel1_, ChildId(IDL_LB), instance, nullptr);
}

void TMainForm::Layout() {
  RECT client;
  GetClientRect(hwnd_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  const int panel1Height = std::max(0, height - kToolBarHeight);
  // The toolbar and Panel2 stretch with the width, LB takes what is left;
  // the pickers and edit fields keep their place and size.
  MoveWindow(toolBar1_, 0, 0, width, kToolBarHeight, TRUE);
  MoveWindow(panel1_, 0, kToolBarHeight, width, panel1Height, TRUE);
  MoveWindow(panel2_, 0, 0, width, kPanel2Height, TRUE);
  MoveWindow(lb_, 0, kPanel2Height, width, std::max(0, panel1Height - kPanel2Height), TRUE);
}

void TMainForm::OnSize(HWND, UINT state, int, int) {
  if (state != SIZE_MINIMIZED) Layout();
}

void TMainForm::OnCommand(int id, UINT code, HWND) {
  switch (id) {
    case IDM_TOOLBUTTON1: ToolButton1Click(); break;
    case IDM_TOOLBUTTON2: ToolButton2Click(); break;
    case IDM_TOOLBUTTON3: ToolButton3Click(); break;
    case IDM_TOOLBUTTON4: ToolButton4Click(); break;
    case IDM_TOOLBUTTON5: ToolButton5Click(); break;
    case IDM_TOOLBUTTON6: ToolButton6Click(); break;
    case IDM_TOOLBUTTON7: ToolButton7Click(); break;
    case IDM_TOOLBUTTON8: ToolButton8Click(); break;
    case IDM_TOOLBUTTON11: ToolButton11Click(); break;
    case IDM_TOOLBUTTON12: break;  // a button that can be pressed and starts nothing
    case IDB_SPEEDBUTTON1: if (code == BN_CLICKED) SpeedButton1Click(); break;
    case IDB_SPEEDBUTTON2: if (code == BN_CLICKED) SpeedButton2Click(); break;
    case IDB_SPEEDBUTTON3: if (code == BN_CLICKED) SpeedButton3Click(); break;
    case IDL_LB: if (code == LBN_DBLCLK) LBDblClick(); break;
  }
}

LRESULT TMainForm::OnNotify(HWND, int, NMHDR* header) {
  if (header->hwndFrom == toolBar1_ && header->code == NM_CUSTOMDRAW) {
    return DrawToolButton(*reinterpret_cast<NMTBCUSTOMDRAW*>(header), imageList1_);
  }
  if (header->code == TTN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    const ToolButtonEntry* button = FindToolButton(header->idFrom);
    const wchar_t* hint = button ? button->hint : nullptr;
    info->hinst = nullptr;
    info->lpszText = const_cast<wchar_t*>(hint ? hint : L"");
  }
  return 0;
}

void TMainForm::OnDrawItem(HWND, const DRAWITEMSTRUCT* item) {
  if (item->CtlType != ODT_BUTTON) return;
  // The pickers: a raised button face with the hand on it, pressed in while
  // held down, greyed when disabled.
  RECT rect = item->rcItem;
  const bool pushed = (item->itemState & ODS_SELECTED) != 0;
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  DrawFrameControl(item->hDC, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  const int shift = pushed ? 1 : 0;
  const int x = rect.left + (rect.right - rect.left - kPictureSize) / 2 + shift;
  const int y = rect.top + (rect.bottom - rect.top - kPictureSize) / 2 + shift;
  ImageList_Draw(pickerImages_, disabled ? kPickerDisabled : kPickerNormal, item->hDC, x, y,
                 ILD_TRANSPARENT);
}

void TMainForm::OnTimer(HWND, UINT id) {
  if (id == IDT_TIMER1) Timer1Timer();
}

void TMainForm::OnActivate(HWND, UINT state, HWND, BOOL minimized) {
  // The focus comes back to the control that had it, Edit1 the first time.
  if (state == WA_INACTIVE) {
    HWND focused = GetFocus();
    if (focused && IsChild(hwnd_, focused)) focus_ = focused;
  } else if (!minimized) {
    SetFocus(focus_ && IsWindow(focus_) ? focus_ : edit1_);
  }
}

void TMainForm::OnSetFocus(HWND, HWND) {
  if (focus_ && IsWindow(focus_)) SetFocus(focus_);
}

void TMainForm::OnDestroy(HWND) {
  KillTimer(hwnd_, IDT_TIMER1);
  watcher_.Stop();
  PostQuitMessage(0);
}

// --- project state ---------------------------------------------------------

project::Geometry TMainForm::Geometry() const {
  RECT rect;
  GetWindowRect(hwnd_, &rect);
  return project::Geometry{rect.bottom - rect.top, rect.right - rect.left, rect.left, rect.top};
}

void TMainForm::MoveTo(int left, int top, int width, int height) {
  SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainForm::SetHeight(std::int32_t height) {
  const project::Geometry g = Geometry();
  MoveTo(g.left, g.top, g.width, height);
}

void TMainForm::SetWidth(std::int32_t width) {
  const project::Geometry g = Geometry();
  MoveTo(g.left, g.top, width, g.height);
}

void TMainForm::SetLeft(std::int32_t left) {
  const project::Geometry g = Geometry();
  MoveTo(left, g.top, g.width, g.height);
}

void TMainForm::SetTop(std::int32_t top) {
  const project::Geometry g = Geometry();
  MoveTo(g.left, top, g.width, g.height);
}

std::string TMainForm::EditText(HWND edit) const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  const int length = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return platform::WideToAnsi(text);
}

void TMainForm::SetEditText(HWND edit, const std::string& ansi) {
  SetWindowTextW(edit, platform::AnsiToWide(ansi).c_str());
}

void TMainForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  // The default title is kept in code page 1251 for the project commands,
  // but shown from its UTF-8 form, so it reads right on any system.
  const std::wstring shown = caption_ == project::kDefaultTitle
                                 ? platform::Utf8ToWide(project::kDefaultTitleUtf8)
                                 : platform::AnsiToWide(caption_);
  SetWindowTextW(hwnd_, shown.c_str());
}

project::ProjectData TMainForm::Snapshot() const {
  return project::ProjectData{Geometry(), Opponent(), Game(), Editor(), project::Items(modules_)};
}

platform::Status TMainForm::OpenProject(const std::string& path) {
  const platform::Result<project::ProjectData> data = project::LoadProjectFile(path);
  if (!data) return data.error();
  SetCaption(path);
  // Each value takes effect before the next is read: the window is resized
  // and moved in four steps.
  SetHeight(data->geometry.height);
  SetWidth(data->geometry.width);
  SetLeft(data->geometry.left);
  SetTop(data->geometry.top);
  SetEditText(edit1_, data->opponent);
  SetEditText(edit2_, data->game);
  SetEditText(edit3_, data->editor);
  for (const std::string& module : data->modules) modules_.Append(module);
  return platform::Ok{};
}

// --- commands --------------------------------------------------------------

void TMainForm::ToolButton1Click() { project::NewProject(modules_); }

void TMainForm::ToolButton2Click() {
  const std::optional<std::string> chosen = ChooseOpen(hwnd_, OpenDialog2, L"*.txp");
  if (!chosen) return;
  if (const platform::Status opened = OpenProject(*chosen); !opened) {
    ShowErrorBox(hwnd_, opened.error());
  }
}

void TMainForm::ToolButton3Click() {
  const platform::Result<std::optional<std::string>> saved = project::SaveProject(
      caption_, Snapshot(), [this] { return ChooseSave(hwnd_, SaveDialog1, L"*.txp"); });
  if (!saved) {
    ShowErrorBox(hwnd_, saved.error());
    return;
  }
  if (saved->has_value()) SetCaption(**saved);
}

void TMainForm::ToolButton4Click() {
  project::AddModule(modules_, ChooseOpen(hwnd_, OpenDialog1, L"*.txm"));
}

void TMainForm::ToolButton5Click() { project::RemoveModule(modules_); }

void TMainForm::ToolButton6Click() { project::MoveUp(modules_); }

void TMainForm::ToolButton7Click() { project::MoveDown(modules_); }

void TMainForm::ToolButton8Click() {
  const platform::Result<std::string> glued = glue::Glue(caption_, project::Items(modules_));
  if (!glued) {
    ShowErrorBox(hwnd_, glued.error());
    return;
  }
  const platform::Status launched = game::LaunchGame(hwnd_, Game(), *glued, Opponent());
  if (!launched) {
    // A game that did not start opens no window: nothing to watch for.
    ShowErrorBox(hwnd_, launched.error());
    return;
  }
  // When the watcher is polling already, its timer keeps its schedule.
  if (watcher_.Start() && SetTimer(hwnd_, IDT_TIMER1, game::kWatcherIntervalMs, nullptr) == 0) {
    watcher_.Stop();
    ShowErrorBox(hwnd_, std::wstring(L"Not enough timers available"));
  }
}

void TMainForm::Timer1Timer() {
  if (watcher_.Tick(desktop_)) KillTimer(hwnd_, IDT_TIMER1);
}

void TMainForm::StartEditor(const std::string& parameters) {
  const std::string editorPath = Editor();
  const platform::Status started =
      platform::ShellOpen(hwnd_, "Open", editorPath, parameters, SW_SHOWNORMAL);
  if (!started) {
    platform::Error error = started.error();
    error.what = "Не удалось запустить редактор";
    error.file = editorPath;
    ShowErrorBox(hwnd_, error);
  }
}

void TMainForm::LBDblClick() {
  const int selected = modules_.Selection();
  if (selected < 0) return;
  const platform::Result<std::string> parameters =
      editor::EditorParameters(modules_.Item(selected));
  if (!parameters) {
    ShowErrorBox(hwnd_, parameters.error());
    return;
  }
  StartEditor(*parameters);
}

void TMainForm::ToolButton11Click() {
  const std::optional<std::wstring> text =
      InputQuery(hwnd_, L"Поиск", L"Номер строки с ошибкой:", L"0");
  if (!text) return;
  // The number is read before the list is looked at: a bad one is reported
  // even when there are no modules.
  const std::optional<std::int32_t> line = editor::ParseLineNumber(platform::WideToAnsi(*text));
  if (!line) {
    ShowErrorBox(hwnd_, platform::Utf8ToWide(editor::InvalidIntegerMessage(platform::WideToUtf8(*text))));
    return;
  }
  const platform::Result<std::optional<editor::Location>> found =
      editor::Locate(project::Items(modules_), *line);
  if (!found) {
    ShowErrorBox(hwnd_, found.error());
    return;
  }
  if (!found->has_value()) return;
  const editor::Location& location = **found;
  const platform::Result<std::string> parameters =
      editor::EditorParametersAtLine(location.module, location.line);
  if (!parameters) {
    ShowErrorBox(hwnd_, parameters.error());
    return;
  }
  StartEditor(*parameters);
}

void TMainForm::SpeedButton1Click() {
  if (const auto path = ChooseOpen(hwnd_, OpenDialog3, L"*.col")) SetEditText(edit1_, *path);
}

void TMainForm::SpeedButton2Click() {
  if (const auto path = ChooseOpen(hwnd_, OpenDialog4, L"*.exe")) SetEditText(edit2_, *path);
}

void TMainForm::SpeedButton3Click() {
  if (const auto path = ChooseOpen(hwnd_, OpenDialog4, L"*.exe;*.lnk")) SetEditText(edit3_, *path);
}

}  // namespace ui
