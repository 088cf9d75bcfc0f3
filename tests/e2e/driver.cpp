#include "driver.h"

#include "given_path.h"
#include "process_start_win32.h"
#include "screenshot.h"
#include "ui/ids.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace e2e {

namespace {

// The file name box of the file dialogs: Wine's dialog keeps it in cmb13, a
// ComboBoxEx32 whose inner edit has the same id; Windows' older dialog
// has the plain edit edt1.
constexpr int kFileNameCombo = 0x47c;
constexpr int kFileNameEdit = 0x480;
// The file type box of the file dialogs (cmb1).
constexpr int kFileTypeCombo = 0x470;
// Message boxes show their text in a static with this id and their icon in
// the static 0x440.
constexpr int kMessageBoxText = 0xFFFF;
constexpr int kMessageBoxIcon = 0x440;
constexpr int kStopIcon = 32513;  // IDI_HAND

const UINT kSendTimeoutMs = 5000u * static_cast<UINT>(PatienceFactor());
constexpr Millis kPollStep = 10ms;

void PumpOwnMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The window searches' callbacks: CALLBACK (stdcall on i686), which no
// lambda converts to.
struct DescendantSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchDescendant(HWND hwnd, LPARAM p) {
  auto* s = reinterpret_cast<DescendantSearch*>(p);
  if (GetDlgCtrlID(hwnd) != s->id) return TRUE;
  s->found = hwnd;
  return FALSE;
}

struct TopLevelSearch {
  DWORD pid;
  std::wstring_view className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM p) {
  reinterpret_cast<std::vector<HWND>*>(p)->push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK MatchTopLevel(HWND hwnd, LPARAM p) {
  auto* s = reinterpret_cast<TopLevelSearch*>(p);
  if (ProcessOf(hwnd) == s->pid && IsWindowVisible(hwnd) && ClassOf(hwnd) == s->className) {
    s->found.push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

using testing_support::GivenWidePath;

std::wstring ColonyGlueExe() { return GivenWidePath("COLONY_GLUE_EXE"); }
std::wstring GameStandinExe() { return GivenWidePath("COLONY_GAME_STANDIN"); }
std::wstring EditorStandinExe() { return GivenWidePath("COLONY_EDITOR_STANDIN"); }
std::wstring LauncherStandinExe() { return GivenWidePath("COLONY_LAUNCHER_STANDIN"); }
std::wstring ArtifactDir() {
  return GivenWidePath("COLONY_ARTIFACT_DIR") + L"\\cp" + std::to_wstring(GetACP());
}

int PatienceFactor() {
  static const int factor = [] {
    wchar_t text[16] = L"";
    const DWORD n = GetEnvironmentVariableW(L"COLONY_PATIENCE_FACTOR", text, 16);
    const int value = n > 0 && n < 16 ? _wtoi(text) : 0;
    return value > 0 ? value : 1;
  }();
  return factor;
}

bool WaitFor(const std::function<bool()>& cond, Millis timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    PumpOwnMessages();
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return cond();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(kPollStep.count()),
                              QS_ALLINPUT);
  }
}

void Linger(Millis duration) {
  auto deadline = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < deadline) {
    PumpOwnMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(kPollStep.count()),
                              QS_ALLINPUT);
  }
  PumpOwnMessages();
}

std::optional<std::string> ReadBytes(const std::wstring& path) {
  // Shared every way: the stand-ins append to their log while it is read.
  const platform::UniqueHandle file(CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  return bytes;
}

void WriteBytes(const std::wstring& path, std::string_view bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "could not write " << Narrow(path);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool StandinRun::Has(std::string_view event) const {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const LogEntry& e) { return e.event == event; });
}

std::vector<std::string> StandinRun::Rests(std::string_view event) const {
  std::vector<std::string> out;
  for (const LogEntry& e : entries) {
    if (e.event == event) out.push_back(e.rest);
  }
  return out;
}

std::vector<std::string> StandinRun::Arguments() const {
  if (args.empty()) return {};
  return {args.begin() + 1, args.end()};
}

std::vector<LogEntry> StandinLog::Entries() const {
  std::vector<LogEntry> out;
  std::string bytes = ReadBytes(path_).value_or("");
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find("\r\n", pos);
    // A line still being written has no line break yet: leave it for later.
    if (end == std::string::npos) break;
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 2;
    LogEntry e;
    std::size_t a = line.find(' ');
    std::size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos) continue;
    e.tag = line.substr(0, a);
    e.pid = static_cast<DWORD>(std::stoul(line.substr(a + 1, b - a - 1)));
    std::size_t c = line.find(' ', b + 1);
    e.event = line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
    e.rest = c == std::string::npos ? std::string() : line.substr(c + 1);
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<StandinRun> StandinLog::Runs(std::string_view tag) const {
  std::vector<StandinRun> runs;
  for (LogEntry& e : Entries()) {
    if (e.tag != tag) continue;
    // The system hands an id out again: a process that starts begins a run
    // of its own, and what follows is the latest run's of that id.
    StandinRun* run = nullptr;
    for (auto r = runs.rbegin(); r != runs.rend() && run == nullptr; ++r) {
      if (r->pid == e.pid) run = &*r;
    }
    if (run == nullptr || e.event == "start") {
      runs.push_back(StandinRun{});
      run = &runs.back();
      run->pid = e.pid;
    }
    auto it = run;
    if (e.event == "cmdline") it->cmdline = e.rest;
    if (e.event == "arg") {
      std::size_t space = e.rest.find(' ');
      it->args.push_back(space == std::string::npos ? std::string() : e.rest.substr(space + 1));
    }
    it->entries.push_back(std::move(e));
  }
  return runs;
}

std::string DescribeGames(const StandinLog& log) {
  std::ostringstream out;
  const std::vector<StandinRun> runs = log.Runs("game");
  out << runs.size() << " game(s) started:";
  for (const StandinRun& run : runs) {
    out << "\n  pid " << run.pid << ":";
    for (const LogEntry& e : run.entries) {
      if (e.event == "cmdline" || e.event == "argc" || e.event == "arg") continue;
      out << " [" << e.event << (e.rest.empty() ? "" : " ") << e.rest << "]";
    }
  }
  std::vector<HWND> windows;
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
  out << "\nGarnovex windows:";
  bool any = false;
  for (HWND hwnd : windows) {
    const std::wstring title = TitleOf(hwnd);
    if (title.rfind(L"Garnovex", 0) != 0) continue;
    any = true;
    out << "\n  " << hwnd << " of pid " << ProcessOf(hwnd) << " \"" << Narrow(title) << "\""
        << (IsWindowVisible(hwnd) ? " visible" : " hidden") << (IsZoomed(hwnd) ? " zoomed" : "");
  }
  if (!any) out << " none";
  return out.str();
}

std::vector<ProcessInfo> ProcessesNamed(std::wstring_view exeName) {
  std::vector<ProcessInfo> out;
  const platform::UniqueHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return out;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32FirstW(snap.get(), &entry); ok; ok = Process32NextW(snap.get(), &entry)) {
    std::wstring name = entry.szExeFile;
    std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name = name.substr(slash + 1);
    if (CompareStringOrdinal(name.c_str(), -1, exeName.data(), static_cast<int>(exeName.size()),
                             TRUE) == CSTR_EQUAL) {
      out.push_back({entry.th32ProcessID, entry.th32ParentProcessID});
    }
  }
  return out;
}

bool WaitNoProcessNamed(std::wstring_view exeName, Millis timeout) {
  return WaitFor([&] { return ProcessesNamed(exeName).empty(); }, timeout);
}

void KillProcess(DWORD pid) {
  const platform::UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
  if (!process) return;
  TerminateProcess(process.get(), 1);
  WaitForSingleObject(process.get(), 5000u * static_cast<DWORD>(PatienceFactor()));
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[256];
  int n = GetClassNameW(hwnd, name, 256);
  return std::wstring(name, static_cast<std::size_t>(std::max(n, 0)));
}

std::wstring TitleOf(HWND hwnd) {
  wchar_t text[4096];
  int n = GetWindowTextW(hwnd, text, 4096);
  return std::wstring(text, static_cast<std::size_t>(std::max(n, 0)));
}

DWORD ProcessOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &result)) {
    ADD_FAILURE() << "window " << hwnd << " did not answer message 0x" << std::hex << message;
    return 0;
  }
  return static_cast<LRESULT>(result);
}

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!PostMessageW(hwnd, message, wParam, lParam)) {
    ADD_FAILURE() << "could not post message 0x" << std::hex << message << " to " << hwnd;
  }
}

std::wstring TextOf(HWND hwnd) {
  if (hwnd == nullptr) return {};
  LRESULT length = Send(hwnd, WM_GETTEXTLENGTH);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  LRESULT got = Send(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, length)));
  return text;
}

HWND FindDescendant(HWND parent, int id) {
  DescendantSearch search{id, nullptr};
  EnumChildWindows(parent, MatchDescendant, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> TopLevelWindows(DWORD pid, std::wstring_view className) {
  TopLevelSearch search{pid, className, {}};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

RECT WindowBounds(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

RECT RectInParent(HWND hwnd) {
  RECT r = WindowBounds(hwnd);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT ToolbarItemRect(HWND toolbar, int index) {
  RECT rect{};
  const platform::UniqueHandle process(OpenProcess(
      PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, ProcessOf(toolbar)));
  if (!process) {
    ADD_FAILURE() << "cannot open the memory of the toolbar's program";
    return rect;
  }
  void* remote = VirtualAllocEx(process.get(), nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
  if (remote != nullptr &&
      Send(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote))) {
    ReadProcessMemory(process.get(), remote, &rect, sizeof rect, nullptr);
  } else {
    ADD_FAILURE() << "no toolbar item " << index;
  }
  if (remote != nullptr) VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
  return rect;
}

namespace dialog {

void ChooseFile(HWND dlg, const std::wstring& path) {
  HWND box = GetDlgItem(dlg, kFileNameEdit);
  if (box == nullptr) box = GetDlgItem(dlg, kFileNameCombo);
  ASSERT_NE(box, nullptr) << "no file name box in the dialog";
  Send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PressOk(dlg);
}

std::wstring FileNameBox(HWND dlg) {
  HWND box = GetDlgItem(dlg, kFileNameEdit);
  if (box == nullptr) {
    box = GetDlgItem(dlg, kFileNameCombo);
    // The text a user sees sits in the edit inside the combo boxes.
    HWND inner = FindWindowExW(box, nullptr, L"ComboBox", nullptr);
    if (inner != nullptr) {
      HWND edit = FindWindowExW(inner, nullptr, L"Edit", nullptr);
      if (edit != nullptr) box = edit;
    }
  }
  return TextOf(box);
}

namespace {

std::wstring ComboItem(HWND combo, LRESULT index) {
  const LRESULT length = Send(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got =
      Send(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, length)));
  return text;
}

}  // namespace

std::vector<std::wstring> FileTypes(HWND dlg) {
  HWND combo = GetDlgItem(dlg, kFileTypeCombo);
  EXPECT_NE(combo, nullptr) << "no file type box in the dialog";
  std::vector<std::wstring> types;
  const LRESULT count = combo ? Send(combo, CB_GETCOUNT) : 0;
  for (LRESULT i = 0; i < count; ++i) types.push_back(ComboItem(combo, i));
  return types;
}

std::wstring ShownFileType(HWND dlg) {
  HWND combo = GetDlgItem(dlg, kFileTypeCombo);
  if (combo == nullptr) return {};
  return ComboItem(combo, Send(combo, CB_GETCURSEL));
}

void Cancel(HWND dlg) { Post(GetDlgItem(dlg, IDCANCEL), BM_CLICK); }

void PressOk(HWND dlg) { Post(GetDlgItem(dlg, IDOK), BM_CLICK); }

void Press(HWND dlg, int button) {
  HWND control = GetDlgItem(dlg, button);
  ASSERT_NE(control, nullptr) << "no button " << button << " in the dialog";
  Post(control, BM_CLICK);
}

bool IsMessageBox(HWND dlg) { return GetDlgItem(dlg, kMessageBoxText) != nullptr; }

namespace {

// Which of the system's message box icons the box shows: its pixels on the
// screen are compared with each icon drawn here on the same background.
// Returns the best match and the share of its pixels that agree.
std::pair<int, double> ShownIcon(HWND iconStatic) {
  RECT r = WindowBounds(iconStatic);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w > 256 || h > 256) return {0, 0.0};
  Canvas canvas(w, h);
  if (!canvas) return {0, 0.0};
  canvas.CopyScreen(r.left, r.top);
  std::uint32_t* px = canvas.pixels();
  const std::vector<std::uint32_t> seen(px, px + w * h);
  const std::uint32_t background = seen[0];

  const int candidates[] = {kStopIcon, 32515 /* exclamation */, 32516 /* asterisk */,
                            32514 /* question */};
  int best = 0;
  std::size_t bestScore = 0;
  for (int candidate : candidates) {
    std::fill(px, px + w * h, background);
    DrawIconEx(canvas.dc(), 0, 0, LoadIconW(nullptr, MAKEINTRESOURCEW(candidate)), 0, 0, 0, nullptr,
               DI_NORMAL);
    GdiFlush();
    std::size_t score = 0;
    for (int i = 0; i < w * h; ++i) {
      if ((px[i] & 0xFFFFFF) == (seen[static_cast<std::size_t>(i)] & 0xFFFFFF)) ++score;
    }
    if (score > bestScore) {
      bestScore = score;
      best = candidate;
    }
  }
  return {best, static_cast<double>(bestScore) / (w * h)};
}

}  // namespace

MessageBoxView ReadMessageBox(HWND dlg) {
  MessageBoxView view;
  view.caption = TitleOf(dlg);
  view.text = TextOf(GetDlgItem(dlg, kMessageBoxText));
  HWND icon = GetDlgItem(dlg, kMessageBoxIcon);
  if (icon != nullptr && IsWindowVisible(icon)) {
    // The box may not be painted yet when it has just appeared.
    std::pair<int, double> shown{0, 0.0};
    WaitFor([&] { return (shown = ShownIcon(icon)).second > 0.95; }, 5s * PatienceFactor());
    view.stopIcon = shown.first == kStopIcon && shown.second > 0.95;
  }
  std::vector<int> buttons;
  for (HWND child = GetWindow(dlg, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) == L"Button" && IsWindowVisible(child))
      buttons.push_back(GetDlgCtrlID(child));
  }
  view.onlyOk = buttons == std::vector<int>{IDOK};
  return view;
}

}  // namespace dialog

App::App(const std::wstring& workDir, const std::wstring& logPath,
         const std::vector<std::wstring>& arguments)
    : logPath_(logPath) {
  std::wstring exe = ColonyGlueExe();
  SetEnvironmentVariableW(L"COLONY_STANDIN_LOG", logPath.c_str());
  std::wstring commandLine = L"\"" + exe + L"\"";
  for (const std::wstring& argument : arguments) {
    EXPECT_EQ(argument.find(L'"'), std::wstring::npos) << "an argument with a quote";
    commandLine += L" \"" + argument + L"\"";
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!testing_support::StartProcess(exe.c_str(), commandLine, FALSE, 0, workDir.c_str(), &startup,
                                     &started)) {
    ADD_FAILURE() << "cannot start " << Narrow(exe) << ": error " << GetLastError();
    return;
  }
  process_.reset(started.hProcess);
  const platform::UniqueHandle thread(started.hThread);  // only the process is waited for
  pid_ = started.dwProcessId;
  WaitFor([&] {
    auto found = TopLevelWindows(pid_, L"TMainForm");
    if (!found.empty()) main_ = found.front();
    return main_ != nullptr || !Running();
  });
  if (main_ == nullptr) {
    ADD_FAILURE() << "the main window of class TMainForm did not appear";
    return;
  }
  Sync();
}

App::~App() {
  if (process_) {
    TerminateProcess(process_.get(), 0);
    WaitForSingleObject(process_.get(), 5000u * static_cast<DWORD>(PatienceFactor()));
  }
  // The stand-ins it started: known by their log, or by their parent if
  // they had not logged yet.
  std::set<DWORD> logged;
  for (const LogEntry& e : StandinLog(logPath_).Entries()) logged.insert(e.pid);
  for (const wchar_t* name : {L"game-standin.exe", L"editor-standin.exe", L"launcher-standin.exe",
                              L"busy-game.exe", L"hung-game.exe", L"retitled-game.exe"}) {
    for (const ProcessInfo& p : ProcessesNamed(name)) {
      if (p.parent == pid_ || logged.count(p.pid) != 0) KillProcess(p.pid);
    }
  }
}

bool App::Running() const {
  return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

HWND App::Control(int id) const {
  HWND hwnd = FindDescendant(main_, id);
  EXPECT_NE(hwnd, nullptr) << "no control with id " << id;
  return hwnd;
}

void App::Press(const Command& command) {
  // A command of the keys alone comes as an accelerator sends it: code 1,
  // no control.
  HWND sender = command.sender ? FindDescendant(main_, command.sender) : nullptr;
  Post(main_, WM_COMMAND, MAKEWPARAM(command.id, sender ? BN_CLICKED : 1),
       reinterpret_cast<LPARAM>(sender));
}

void App::Sync() {
  // The marker is the modified flag of the editor path field, which only
  // typing sets and nothing in the program reads. Cleared by a sent message
  // (handled at once), set by a posted one (handled after all posted
  // before it, in order, by the same thread).
  ASSERT_TRUE(Answers(kPatience)) << "the program did not come back to its message loop";
}

bool App::Answers(Millis within) {
  HWND edit = FindDescendant(main_, IDE_EDITOR_PATH);
  if (edit == nullptr) {
    ADD_FAILURE() << "no editor path field";
    return false;
  }
  Send(edit, EM_SETMODIFY, FALSE);
  Post(edit, EM_SETMODIFY, TRUE);
  const bool seen = WaitFor([&] { return Send(edit, EM_GETMODIFY) != 0; }, within);
  if (seen) Send(edit, EM_SETMODIFY, FALSE);
  return seen;
}

std::vector<HWND> App::Dialogs() const {
  std::vector<HWND> out;
  for (HWND dlg : TopLevelWindows(pid_, L"#32770")) {
    // A dialog that shows a dialog of its own is disabled meanwhile: the
    // enabled one is where the user is.
    if (IsWindowEnabled(dlg)) out.push_back(dlg);
  }
  return out;
}

HWND App::WaitDialog() {
  HWND dlg = nullptr;
  WaitFor([&] {
    auto found = Dialogs();
    if (found.size() == 1) dlg = found.front();
    return dlg != nullptr || !Running();
  });
  if (dlg == nullptr) ADD_FAILURE() << "no dialog appeared";
  return dlg;
}

HWND App::WaitDialogOwnedBy(HWND owner) {
  HWND dlg = nullptr;
  WaitFor([&] {
    for (HWND shown : TopLevelWindows(pid_, L"#32770")) {
      if (GetWindow(shown, GW_OWNER) == owner) dlg = shown;
    }
    return dlg != nullptr || !Running();
  });
  if (dlg == nullptr) ADD_FAILURE() << "no dialog appeared over " << Narrow(TitleOf(owner));
  return dlg;
}

bool App::WaitClosed(HWND dlg) {
  bool closed = WaitFor([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); });
  EXPECT_TRUE(closed) << "the dialog did not close";
  return closed;
}

std::wstring App::Caption() const { return TitleOf(main_); }

std::wstring App::Text(int editId) const { return TextOf(Control(editId)); }

void App::SetText(int editId, const std::wstring& text) {
  Send(Control(editId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::vector<std::wstring> App::Items() const {
  HWND lb = Control(IDL_MODULES);
  std::vector<std::wstring> items;
  LRESULT count = Send(lb, LB_GETCOUNT);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = Send(lb, LB_GETTEXTLEN, static_cast<WPARAM>(i));
    std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    LRESULT got =
        Send(lb, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
    items.push_back(std::move(text));
  }
  return items;
}

int App::Selection() const { return static_cast<int>(Send(Control(IDL_MODULES), LB_GETCURSEL)); }

POINT App::ItemCentre(int index) const {
  HWND lb = Control(IDL_MODULES);
  int height = static_cast<int>(Send(lb, LB_GETITEMHEIGHT, 0));
  int top = static_cast<int>(Send(lb, LB_GETTOPINDEX));
  return POINT{20, (index - top) * height + height / 2};
}

void App::ClickItem(int index) {
  HWND lb = Control(IDL_MODULES);
  POINT p = ItemCentre(index);
  LPARAM at = MAKELPARAM(p.x, p.y);
  Post(lb, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Post(lb, WM_LBUTTONUP, 0, at);
  Sync();
}

void App::DoubleClickItem(int index) {
  HWND lb = Control(IDL_MODULES);
  POINT p = ItemCentre(index);
  LPARAM at = MAKELPARAM(p.x, p.y);
  Post(lb, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Post(lb, WM_LBUTTONUP, 0, at);
  Post(lb, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  Post(lb, WM_LBUTTONUP, 0, at);
}

void App::PressKey(UINT key) {
  HWND target = Focus();
  ASSERT_NE(target, nullptr) << "no control has the focus";
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  Post(target, WM_KEYDOWN, key, MAKELPARAM(1, scan));
  Post(target, WM_KEYUP, key, MAKELPARAM(1, scan | KF_REPEAT | KF_UP));
  Sync();
}

void App::PressCtrlKey(UINT key, const std::function<bool()>& handled) {
  PressKeyWith({VK_CONTROL}, key, handled);
}

void App::PressKeyWith(const std::vector<UINT>& held, UINT key,
                       const std::function<bool()>& handled) {
  SetForegroundWindow(main_);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == main_; }))
      << "the program's window did not come to the front";
  std::vector<std::pair<UINT, DWORD>> order;
  for (UINT vk : held) order.emplace_back(vk, 0);
  order.emplace_back(key, 0);
  order.emplace_back(key, KEYEVENTF_KEYUP);
  for (auto vk = held.rbegin(); vk != held.rend(); ++vk) order.emplace_back(*vk, KEYEVENTF_KEYUP);
  std::vector<INPUT> keys(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const UINT vk = order[i].first;
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = static_cast<WORD>(vk);
    keys[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    keys[i].ki.dwFlags = order[i].second;
    // The arrows are extended keys, as the keyboard sends them.
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT)
      keys[i].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  }
  const UINT count = static_cast<UINT>(keys.size());
  ASSERT_EQ(SendInput(count, keys.data(), sizeof(INPUT)), count) << "the keys could not be sent";
  // The program reads input after every message posted to it, so no posted
  // marker can tell that it has read the keys: what they do must be seen.
  ASSERT_TRUE(WaitFor(handled)) << "the program did not handle the held keys and key " << key;
  Sync();
}

HWND App::Focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(main_, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

}  // namespace e2e
