#include "ui/main_window.h"

#include <windowsx.h>
#include <shellapi.h>

#include <optional>
#include <string_view>

#include "colony/line_number.h"
#include "editor/launcher.h"
#include "platform/encoding.h"
#include "platform/full_path.h"
#include "platform/window_win32.h"
#include "project/module_file.h"
#include "project/module_list.h"
#include "project/project_state.h"
#include "ui/ansi_path.h"
#include "ui/controls.h"
#include "ui/dropped_files.h"
#include "ui/error_box.h"
#include "ui/file_dialogs.h"
#include "ui/ids.h"
#include "ui/input_query.h"
#include "ui/path_fields.h"
#include "ui/path_rows.h"
#include "ui/pictures.h"
#include "ui/placement.h"
#include "ui/shortcut_keys.h"
#include "ui/tool_bar.h"

// Hands a message cracked by <windowsx.h> to the member function of the
// same shape.
#define FORWARD_TO(member) [this](auto... args) { return member(args...); }

namespace ui {

MainWindow::~MainWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

bool MainWindow::Create(HINSTANCE instance) {
  if (!RegisterPanelClass(instance) ||
      !RegisterMainWindowClass(instance, kMainWindowClass, WndProc))
    return false;

  // Centred on the screen at the first show only; a project opened later
  // puts the window where the project says.
  const POINT at = CentredOnScreen(project::kDefaultWidth, project::kDefaultHeight);
  const std::wstring title = platform::Utf8ToWide(project::kDefaultTitleUtf8);
  return CreateWindowExW(0, kMainWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                         at.x, at.y, project::kDefaultWidth, project::kDefaultHeight, nullptr,
                         nullptr, instance, this) != nullptr;
}

LRESULT CALLBACK MainWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MainWindow* window = nullptr;
  if (message == WM_NCCREATE) {
    window = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    window->hwnd_ = hwnd;
    window->windowTicker_.Attach(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  } else {
    window = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    window->hwnd_ = nullptr;
    window->windowTicker_.Attach(nullptr);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // Nothing may unwind into Windows: whatever a handler throws ends that
  // handler and is shown, and the window goes on.
  try {
    return window->HandleMessage(message, wParam, lParam);
  } catch (...) {
    ShowErrorBox(hwnd, std::current_exception());
    return message == WM_CREATE ? -1 : 0;
  }
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    HANDLE_MSG(hwnd_, WM_CREATE, FORWARD_TO(OnCreate));
    HANDLE_MSG(hwnd_, WM_SIZE, FORWARD_TO(OnSize));
    HANDLE_MSG(hwnd_, WM_NOTIFY, FORWARD_TO(OnNotify));
    HANDLE_MSG(hwnd_, WM_DRAWITEM, FORWARD_TO(OnDrawItem));
    HANDLE_MSG(hwnd_, WM_TIMER, FORWARD_TO(OnTimer));
    HANDLE_MSG(hwnd_, WM_DROPFILES, FORWARD_TO(OnDropFiles));
    HANDLE_MSG(hwnd_, WM_ACTIVATE, FORWARD_TO(OnActivate));
    HANDLE_MSG(hwnd_, WM_SETFOCUS, FORWARD_TO(OnSetFocus));
    HANDLE_MSG(hwnd_, WM_CLOSE, FORWARD_TO(OnClose));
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

bool MainWindow::OnCreate(HWND, LPCREATESTRUCTW) {
  pickerImages_ = CreatePickerImages();
  if (!pickerImages_) return false;
  toolBar_ = CreateToolBar(hwnd_);
  const std::optional<WindowBody> body = CreateWindowBody(hwnd_);
  if (!toolBar_ || !body) return false;
  body_ = *body;
  modules_.Attach(body_.moduleList);
  ApplyUiFont(hwnd_, body_);
  ShowDefaultPaths(body_.pathPanel);
  focus_ = PathEdit(body_.pathPanel, kPathRows[0]);
  LayOut(hwnd_, toolBar_, body_);

  windowKeys_ = CreateShortcuts(false);
  moduleListKeys_ = CreateShortcuts(true);
  if (!windowKeys_ || !moduleListKeys_) return false;
  // Files dropped anywhere on the window come to it as WM_DROPFILES.
  DragAcceptFiles(hwnd_, TRUE);
  return true;
}

void MainWindow::OnSize(HWND, UINT state, int, int) {
  if (state != SIZE_MINIMIZED) LayOut(hwnd_, toolBar_, body_);
}

void MainWindow::OnCommand(int id, UINT code, HWND) {
  if (const Command* command = FindCommand(id)) {
    if (command->handler) (this->*command->handler)();
  } else if (const PathRow* row = PathRowOfPicker(id)) {
    if (code == BN_CLICKED) OnPickPath(*row);
  } else if (id == IDL_MODULES && code == LBN_DBLCLK) {
    OnOpenModuleInEditor();
  }
}

LRESULT MainWindow::OnNotify(HWND, int, NMHDR* header) {
  return ToolBarNotify(toolBar_, header).value_or(0);
}

void MainWindow::OnDrawItem(HWND, const DRAWITEMSTRUCT* item) {
  // The pickers are the only owner-drawn controls.
  if (item->CtlType == ODT_BUTTON) DrawPicker(*item, pickerImages_.get());
}

void MainWindow::OnTimer(HWND, UINT id) {
  // The beat of the session's watches: it stops the timer when none waits.
  if (id == IDT_WATCHER) games_.Tick();
}

void MainWindow::OnDropFiles(HWND, HDROP drop) {
  const platform::UniqueDrop dropped(drop);
  DropFiles(DroppedPaths(drop));
}

void MainWindow::OnActivate(HWND, UINT state, HWND, BOOL minimized) {
  // The focus comes back to the control that had it, the top path field
  // (the opponent colony's) the first time.
  if (state == WA_INACTIVE) {
    HWND focused = GetFocus();
    if (focused && IsChild(hwnd_, focused)) focus_ = focused;
  } else if (!minimized) {
    SetFocus(focus_ && IsWindow(focus_) ? focus_ : PathEdit(body_.pathPanel, kPathRows[0]));
  }
}

void MainWindow::OnSetFocus(HWND, HWND) {
  if (focus_ && IsWindow(focus_)) SetFocus(focus_);
}

void MainWindow::OnClose(HWND) {
  // The games still watched for are left as the watches leave them, their
  // hidden windows shown; only a game with none to show makes the player
  // read a box before the window goes.
  SayHiddenGames(games_.StopWatching());
  DestroyWindow(hwnd_);
}

void MainWindow::OnDestroy(HWND) {
  // Destroyed without a close (the session ends): the games are shown all
  // the same, with no box.
  games_.StopWatching();
  PostQuitMessage(0);
}

// --- project state ---------------------------------------------------------

MainWindow::ReadState MainWindow::ReadProject() const {
  ReadState state;
  state.data.geometry = WindowGeometry(hwnd_);
  state.refused = PathFields(body_.pathPanel).CopyTo(state.data);
  state.data.modules = project::Items(modules_);
  return state;
}

std::wstring MainWindow::Caption() const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void MainWindow::ShowCaption() {
  const std::string caption = session_.ProjectName();
  // The default title is kept in code page 1251 for the project commands,
  // but shown from its UTF-8 form, so it reads right on any system.
  const std::wstring shown = caption == project::kDefaultTitle
                                 ? platform::Utf8ToWide(project::kDefaultTitleUtf8)
                                 : platform::AnsiToWide(caption);
  SetWindowTextW(hwnd_, shown.c_str());
}

platform::Status MainWindow::OpenProject(const std::string& path) {
  const platform::Result<project::ProjectData> data = session_.Open(path);
  if (!data) return data.error();
  ShowCaption();
  SetGeometryStepwise(hwnd_, data->geometry);
  BringOnScreen(hwnd_);
  for (const PathRow& row : kPathRows) ShowPath(body_.pathPanel, row, (*data).*row.field);
  modules_.AppendAll(data->modules);
  return platform::Ok{};
}

std::optional<std::wstring> MainWindow::OpenFromCommandLine(const std::wstring& argument) {
  // The path as given when the system cannot make it full: opening it
  // says why.
  std::wstring path = platform::FullPath(argument);
  if (path.empty()) path = argument;
  const std::optional<std::string> ansi = platform::WideToAnsiExact(path);
  if (!ansi) return OutsideCodePageMessage(path);
  if (const platform::Status opened = OpenProject(*ansi); !opened) return ErrorText(opened.error());
  return std::nullopt;
}

void MainWindow::DropFiles(const std::vector<std::wstring>& paths) {
  const DropRequest request = ReadDrop(paths);
  switch (request.act) {
    case DropRequest::Act::kRefuse: ShowErrorBox(hwnd_, request.refusal); return;
    case DropRequest::Act::kOpenProject: OpenProjectOrSay(request.paths.front()); return;
    case DropRequest::Act::kAppendModules: modules_.AppendAll(request.paths); return;
  }
}

HACCEL MainWindow::Shortcuts() const {
  return GetFocus() == body_.moduleList ? moduleListKeys_.get() : windowKeys_.get();
}

void MainWindow::SayHiddenGames(const std::vector<session::LeftGame>& left) {
  std::string said;
  for (const session::LeftGame& game : left) {
    const std::string words = session::HiddenWords(game);
    if (words.empty()) continue;
    if (!said.empty()) said += ".\n\n";
    said += words;
  }
  if (!said.empty()) ShowWarningBox(hwnd_, platform::Utf8ToWide(said));
}

void MainWindow::OpenProjectOrSay(const std::string& path) {
  if (const platform::Status opened = OpenProject(path); !opened) {
    ShowErrorBox(hwnd_, opened.error());
  }
}

void MainWindow::StartEditor(const std::string& module, std::optional<std::int32_t> line) {
  const std::optional<std::string> editorPath =
      PathFields(body_.pathPanel).PathOrRefuse(hwnd_, PathRowOf(&project::ProjectData::editor));
  if (!editorPath) return;
  const platform::Status opened =
      editor_.Open(platform::WindowIdOf(hwnd_), *editorPath, module, line);
  if (!opened) ShowErrorBox(hwnd_, opened.error());
}

// --- commands --------------------------------------------------------------

void MainWindow::OnNewProject() { project::NewProject(modules_); }

void MainWindow::OnOpenProject() {
  const std::optional<std::string> chosen = ChooseOpen(hwnd_, kProjectOpenDialog, L"*.txp");
  if (chosen) OpenProjectOrSay(*chosen);
}

void MainWindow::OnSaveProject() { SaveProjectOrSay(&session::Session::Save); }

void MainWindow::OnSaveProjectAs() { SaveProjectOrSay(&session::Session::SaveAs); }

void MainWindow::SaveProjectOrSay(SaveCall save) {
  // The paths as typed, before anything is asked or written.
  const ReadState state = ReadProject();
  if (state.refused) {
    ShowErrorBox(hwnd_, OutsideCodePageMessage(*state.refused));
    return;
  }
  auto ask = [this] { return ChooseSave(hwnd_, kProjectSaveDialog, L"*.txp"); };
  const platform::Result<std::optional<std::string>> saved = (session_.*save)(state.data, ask);
  if (!saved) {
    ShowErrorBox(hwnd_, saved.error());
    return;
  }
  if (saved->has_value()) ShowCaption();
}

void MainWindow::OnAddModule() {
  project::AddModule(modules_, ChooseOpen(hwnd_, kModuleOpenDialog, L"*.txm"));
}

void MainWindow::OnRemoveModule() { project::RemoveModule(modules_); }

void MainWindow::OnMoveUp() { project::MoveUp(modules_); }

void MainWindow::OnMoveDown() { project::MoveDown(modules_); }

void MainWindow::OnGlueAndRun() {
  // The paths the game is given are looked at before anything is written.
  const PathFields fields(body_.pathPanel);
  const std::optional<std::string> opponent =
      fields.PathOrRefuse(hwnd_, PathRowOf(&project::ProjectData::opponent));
  if (!opponent) return;
  const std::optional<std::string> game =
      fields.PathOrRefuse(hwnd_, PathRowOf(&project::ProjectData::game));
  if (!game) return;
  // Modules the game will read otherwise than written: the player is asked
  // before the game starts.
  const platform::Result<session::Running> started = games_.GlueAndRun(
      project::Items(modules_), session::GameStart{*game, *opponent, platform::WindowIdOf(hwnd_)},
      [this](const colony::GluedList& glued) {
        return AskYesNo(hwnd_, platform::Utf8ToWide(session::StartAnywayQuestion(glued)));
      });
  if (!started) {
    ShowErrorBox(hwnd_, started.error());
    return;
  }
  if (started->watch == session::Watch::kNoTicker) {
    // English on purpose: this is the platform's own message for a timer
    // the system refuses, shown word for word as the tool always showed it,
    // not a text of ours.
    ShowErrorBox(hwnd_, std::wstring(L"Not enough timers available"));
    SayHiddenGames(started->left);
  }
}

void MainWindow::OnOpenModuleInEditor() {
  const int selected = modules_.Selection();
  if (selected < 0) return;
  const std::string module = modules_.Item(selected);
  // The editor would start with no file at all; refused by its number, as
  // the glue refuses it.
  if (module.empty()) {
    ShowErrorBox(hwnd_, project::EmptyModulePath(editor::kCannotOpenModule,
                                                 static_cast<std::size_t>(selected)));
    return;
  }
  StartEditor(module, std::nullopt);
}

void MainWindow::OnFindErrorLine() {
  const std::optional<std::wstring> text =
      InputQuery(hwnd_, L"Поиск", L"Номер строки с ошибкой:", L"0");
  if (!text) return;
  // The number is read before the list is looked at: a bad one is reported
  // even when there are no modules.
  const std::optional<std::int32_t> line = colony::ParseLineNumber(platform::WideToAnsi(*text));
  if (!line) {
    ShowErrorBox(hwnd_,
                 platform::Utf8ToWide(colony::InvalidIntegerMessage(platform::WideToUtf8(*text))));
    return;
  }
  // The line the game meant, followed to where it is now.
  const session::LineAnswer answer = session_.FindLine(*line, project::Items(modules_));
  switch (answer.act) {
    case session::LineAnswer::Act::kNoLine: return;  // the dialog's own "0" finds and says nothing
    case session::LineAnswer::Act::kFailed: ShowErrorBox(hwnd_, *answer.error); return;
    case session::LineAnswer::Act::kNotFound:
      ShowErrorBox(hwnd_, platform::Utf8ToWide(answer.NotFound()));
      return;
    case session::LineAnswer::Act::kAskThenOpen:
      if (!AskYesNo(hwnd_, platform::Utf8ToWide(answer.Question()))) return;
      break;
    case session::LineAnswer::Act::kOpen: break;
  }
  StartEditor(answer.Place().module, answer.Place().line);
}

void MainWindow::OnPickPath(const PathRow& row) {
  if (const auto path = ChooseOpen(hwnd_, row.dialog, row.fileName)) {
    ShowPath(body_.pathPanel, row, *path);
  }
}

}  // namespace ui
