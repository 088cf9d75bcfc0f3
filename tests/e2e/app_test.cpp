#include "app_test.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "shortcut_win32.h"

namespace e2e {

void PrintTo(const WindowState& s, std::ostream* os) {
  *os << "{caption \"" << Narrow(s.caption) << "\", edits \"" << Narrow(s.opponent) << "\" \""
      << Narrow(s.game) << "\" \"" << Narrow(s.editor) << "\", items [";
  for (const auto& item : s.items) *os << "\"" << Narrow(item) << "\" ";
  *os << "], selection " << s.selection << ", bounds " << s.bounds.left << "," << s.bounds.top
      << " " << s.bounds.right - s.bounds.left << "x" << s.bounds.bottom - s.bounds.top << "}";
}

std::string Cp1251(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  BOOL lost = FALSE;
  const int needed = WideCharToMultiByte(1251, 0, text.data(), size, nullptr, 0, nullptr, &lost);
  std::string out(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(1251, 0, text.data(), size, out.data(), needed, nullptr, &lost);
  EXPECT_FALSE(lost) << "\"" << Narrow(text) << "\" is not all in code page 1251";
  return out;
}

std::wstring NameOutsideTheCodePage(const std::wstring& ending) {
  for (const wchar_t* candidate : {L"café", L"ёлка", L"łódź"}) {
    bool lost = false;
    platform::WideToAnsi(candidate, &lost);
    if (lost) return candidate + ending;
  }
  ADD_FAILURE() << "code page " << GetACP() << " holds every candidate";
  return {};
}

void AppTest::SetUp() {
  dir_ = std::make_unique<TempDir>();
  log_ = StandinLog(*dir_ / L"standin.log");
  app_ = std::make_unique<App>(dir_->path(), log_.path());
  ASSERT_NE(app_->main(), nullptr);
}

void AppTest::TearDown() {
  app_.reset();
  dir_.reset();
}

std::wstring AppTest::MakeFile(const std::wstring& name, std::string_view bytes) {
  std::wstring path = *dir_ / name;
  WriteBytes(path, bytes);
  return path;
}

std::wstring AppTest::MakeFolder(const std::wstring& name) {
  std::wstring path = *dir_ / name;
  EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << "cannot make " << Narrow(path);
  return path;
}

std::wstring AppTest::MakeShortcut(const std::wstring& name, const std::wstring& target) {
  std::wstring path = *dir_ / name;
  EXPECT_TRUE(testing_support::MakeShortcut(path, target))
      << "cannot make the shortcut " << Narrow(path);
  return path;
}

std::vector<std::wstring> AppTest::FilesHere() const {
  std::vector<std::wstring> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir_->path(), ignored)) {
    names.push_back(entry.path().filename().wstring());
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::wstring FileName(const std::wstring& path) {
  return path.substr(path.find_last_of(L'\\') + 1);
}

}  // namespace

std::wstring AppTest::CopyStandinAs(const std::wstring& from, const std::wstring& name) {
  std::wstring to = *dir_ / name;
  EXPECT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << "cannot copy " << Narrow(from);
  return to;
}

std::wstring AppTest::CopyGameStandin() {
  return CopyStandinAs(GameStandinExe(), FileName(GameStandinExe()));
}
std::wstring AppTest::CopyEditorStandin() {
  return CopyStandinAs(EditorStandinExe(), FileName(EditorStandinExe()));
}

std::wstring AppTest::ChooseInDialog(const Command& command, const std::wstring& path) {
  app_->Press(command);
  HWND dlg = app_->WaitDialog();
  if (dlg == nullptr) return {};
  std::wstring pattern = dialog::FileNameBox(dlg);
  dialog::ChooseFile(dlg, path);
  app_->WaitClosed(dlg);
  app_->Sync();
  return pattern;
}

std::wstring AppTest::CancelDialog(const Command& command) {
  app_->Press(command);
  HWND dlg = app_->WaitDialog();
  if (dlg == nullptr) return {};
  std::wstring pattern = dialog::FileNameBox(dlg);
  dialog::Cancel(dlg);
  app_->WaitClosed(dlg);
  app_->Sync();
  return pattern;
}

std::wstring AppTest::SaveOver(const Command& command, const std::wstring& path, int answer) {
  app_->Press(command);
  HWND dlg = app_->WaitDialog();
  if (dlg == nullptr) return {};
  dialog::ChooseFile(dlg, path);
  HWND question = app_->WaitDialogOwnedBy(dlg);
  if (question == nullptr) return {};
  EXPECT_TRUE(dialog::IsMessageBox(question)) << "the question is no message box";
  const std::wstring said = dialog::ReadMessageBox(question).text;
  dialog::Press(question, answer);
  app_->WaitClosed(question);
  if (answer == IDNO) {
    // The user is back in the file dialog, which a Yes or a No closes no
    // more; it is cancelled.
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(dlg) != FALSE; }))
        << "the file dialog did not come back";
    dialog::Cancel(dlg);
  }
  app_->WaitClosed(dlg);
  app_->Sync();
  return said;
}

dialog::MessageBoxView AppTest::AnswerErrorBox() {
  HWND dlg = app_->WaitDialog();
  if (dlg == nullptr) return {};
  EXPECT_TRUE(dialog::IsMessageBox(dlg))
      << "a dialog that is no message box: " << Narrow(TitleOf(dlg));
  dialog::MessageBoxView view = dialog::ReadMessageBox(dlg);
  dialog::PressOk(dlg);
  app_->WaitClosed(dlg);
  app_->Sync();
  return view;
}

std::wstring AppTest::AnswerQuestion(int answer) {
  HWND dlg = app_->WaitDialog();
  if (dlg == nullptr) {
    ADD_FAILURE() << "no question came";
    return {};
  }
  const dialog::MessageBoxView box = dialog::ReadMessageBox(dlg);
  EXPECT_EQ(box.caption, kAppTitle);
  EXPECT_NE(GetDlgItem(dlg, IDYES), nullptr);
  EXPECT_NE(GetDlgItem(dlg, IDNO), nullptr);
  Post(GetDlgItem(dlg, answer), BM_CLICK);
  app_->WaitClosed(dlg);
  app_->Sync();
  return box.text;
}

void AppTest::ExpectErrorBox(const std::vector<std::wstring>& pieces) {
  dialog::MessageBoxView box = AnswerErrorBox();
  EXPECT_EQ(box.caption, kAppTitle);
  EXPECT_TRUE(box.stopIcon) << "the error box shows no stop icon";
  EXPECT_TRUE(box.onlyOk) << "the error box has other buttons than OK";
  for (const std::wstring& piece : pieces) {
    EXPECT_NE(box.text.find(piece), std::wstring::npos)
        << "\"" << Narrow(piece) << "\" missing from the error box's \"" << Narrow(box.text)
        << "\"";
  }
}

AppTest::InputSeen AppTest::FindErrorLine(const std::wstring& text) {
  InputSeen seen;
  app_->Press(kFindErrorLine);
  HWND dlg = app_->WaitDialog();
  if (dlg == nullptr) return seen;
  HWND edit = GetDlgItem(dlg, IDC_INPUTQUERY_EDIT);
  EXPECT_NE(edit, nullptr) << "the input dialog has no edit field";
  seen.caption = TitleOf(dlg);
  seen.prompt = TextOf(GetDlgItem(dlg, IDC_INPUTQUERY_PROMPT));
  seen.text = TextOf(edit);
  Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&seen.selStart),
       reinterpret_cast<LPARAM>(&seen.selEnd));
  Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  dialog::PressOk(dlg);
  app_->WaitClosed(dlg);
  return seen;
}

std::vector<StandinRun> AppTest::EditorRuns(const std::wstring& program) {
  // Every editor the program started exists from the moment its handler
  // went on: once none runs any more, each has written its whole log.
  app_->Sync();
  EXPECT_TRUE(WaitNoProcessNamed(program)) << "an editor stand-in does not end";
  return log_.Runs("editor");
}

bool AppTest::FirstGameMaximised() const {
  return WaitFor([&] {
    auto runs = GameRuns();
    return runs.size() == 1 && runs[0].Has("maximized");
  });
}

std::vector<ProcessInfo> AppTest::RunningGames() const {
  std::vector<ProcessInfo> mine;
  for (const ProcessInfo& p : ProcessesNamed(L"game-standin.exe")) {
    if (p.parent == app_->pid()) mine.push_back(p);
  }
  return mine;
}

WindowState AppTest::State() const {
  WindowState s;
  s.caption = app_->Caption();
  s.opponent = app_->Text(IDE_OPPONENT_PATH);
  s.game = app_->Text(IDE_GAME_PATH);
  s.editor = app_->Text(IDE_EDITOR_PATH);
  s.items = app_->Items();
  s.selection = app_->Selection();
  s.bounds = app_->Bounds();
  return s;
}

RECT PrimaryWorkArea() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  EXPECT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
  return monitor.rcWork;
}

void AppTest::ExpectBounds(const RECT& wanted) const {
  const RECT bounds = app_->Bounds();
  EXPECT_TRUE(EqualRect(&bounds, &wanted))
      << "the window at " << bounds.left << "," << bounds.top << " " << bounds.right - bounds.left
      << "x" << bounds.bottom - bounds.top << ", not " << wanted.left << "," << wanted.top << " "
      << wanted.right - wanted.left << "x" << wanted.bottom - wanted.top;
}

void AppTest::ExpectNoDialog() const {
  auto dialogs = app_->Dialogs();
  EXPECT_TRUE(dialogs.empty()) << "an unexpected dialog: " << Narrow(TitleOf(dialogs.front()));
}

}  // namespace e2e
