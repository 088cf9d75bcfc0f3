#include "ui/main_form.h"

#include <windowsx.h>

#include <algorithm>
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
#include "ui/path_rows.h"
#include "ui/pictures.h"
#include "ui/tool_bar.h"

// Hands a message cracked by <windowsx.h> to the member function of the
// same shape.
#define FORWARD_TO(member) [this](auto... args) { return member(args...); }

namespace ui {
namespace {

constexpr int kPanel2Height = 77;
constexpr int kListItemHeight = 13;

// The edit fields hold paths, which the core takes as ANSI code page bytes.
std::string EditText(HWND edit) { return platform::WideToAnsi(WindowText(edit)); }

void SetEditText(HWND edit, const std::string& ansi) {
  SetWindowTextW(edit, platform::AnsiToWide(ansi).c_str());
}

}  // namespace

TMainForm::~TMainForm() {
  if (hwnd_) DestroyWindow(hwnd_);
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
  pickerImages_ = CreatePickerImages();
  if (!pickerImages_) return false;
  toolBar1_ = CreateToolBar1(hwnd_);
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

  const PathEdits edits = CreatePathRows(panel2_);
  edit1_ = edits[0];
  edit2_ = edits[1];
  edit3_ = edits[2];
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
  return ToolBar1Notify(toolBar1_, header).value_or(0);
}

void TMainForm::OnDrawItem(HWND, const DRAWITEMSTRUCT* item) {
  // The pickers are the only owner-drawn controls.
  if (item->CtlType == ODT_BUTTON) DrawPicker(*item, pickerImages_);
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

void TMainForm::SetGeometryStepwise(const project::Geometry& wanted) {
  // Each value takes effect before the next is read, as the window moves
  // in four steps: height, width, left, top.
  for (std::int32_t project::Geometry::*value :
       {&project::Geometry::height, &project::Geometry::width, &project::Geometry::left,
        &project::Geometry::top}) {
    project::Geometry g = Geometry();
    g.*value = wanted.*value;
    SetWindowPos(hwnd_, nullptr, g.left, g.top, g.width, g.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

std::string TMainForm::Opponent() const { return EditText(edit1_); }

std::string TMainForm::Game() const { return EditText(edit2_); }

std::string TMainForm::Editor() const { return EditText(edit3_); }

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
  SetGeometryStepwise(data->geometry);
  SetEditText(edit1_, data->opponent);
  SetEditText(edit2_, data->game);
  SetEditText(edit3_, data->editor);
  modules_.AppendAll(data->modules);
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
    // English on purpose: this is the platform's own message for a timer
    // the system refuses, shown word for word as the tool always showed it,
    // not a text of ours.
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
