#pragma once
// Drives the real ColonyGlue.exe from outside, the way a user would: presses
// its toolbar and picker commands, types into its file dialogs and its input
// dialog, reads and dismisses its message boxes, and reads what its window
// shows. Every wait is a bounded poll on a condition; a condition that never
// comes true fails the test instead of hanging it.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "platform/encoding.h"
#include "platform/owners_win32.h"
#include "temp_dir.h"

namespace e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// How many times longer than here every bounded wait of these tests may
// last: the whole number in the environment variable COLONY_PATIENCE_FACTOR,
// 1 when it is unset. For machines that run the programs slower, such as
// 32-bit Wine through an emulator (./test sets it for that run); the one
// place the waits' bounds are scaled.
int PatienceFactor();

// How long a condition may take before the test gives up on it. Generous:
// the first start of a program under Wine can take a few seconds.
inline const Millis kPatience = 15s * PatienceFactor();

inline std::wstring Widen(std::string_view utf8) { return platform::Utf8ToWide(utf8); }
inline std::string Narrow(std::wstring_view wide) { return platform::WideToUtf8(wide); }

// The programs under test, from the build, as the test is given them
// (tests/support/given_path.h).
std::wstring ColonyGlueExe();
std::wstring GameStandinExe();
std::wstring EditorStandinExe();
std::wstring LauncherStandinExe();
// Where screenshots go: the build's artefact folder, in a folder named for
// the system's ANSI code page (cp1252, cp1251), since the tests run once
// under each and the pictures of one run must not replace the other's.
std::wstring ArtifactDir();

// Polls cond every few milliseconds until it holds or timeout passes,
// dispatching this thread's own messages meanwhile (windows of the test
// itself must answer what the program sends them). Returns the last result.
bool WaitFor(const std::function<bool()>& cond, Millis timeout = kPatience);

// Lets time pass while dispatching this thread's messages. Only for checks
// that something does NOT happen, where no event can end the wait.
void Linger(Millis duration);

// Bytes of a file; nullopt when it cannot be read.
std::optional<std::string> ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, std::string_view bytes);
bool Exists(const std::wstring& path);

// A fresh folder for each test, its name holding a space so every path the
// tests pass around needs quoting; *dir / L"name" is a path in it.
using testing_support::TempDir;

// One line of the stand-ins' shared log: "<tag> <pid> <event> <rest>".
struct LogEntry {
  std::string tag;  // "game" or "editor"
  DWORD pid = 0;
  std::string event;  // "start", "cmdline", "arg", "show", "keydown", ...
  std::string rest;
};

// What one stand-in process logged.
struct StandinRun {
  DWORD pid = 0;
  std::string cmdline;
  std::vector<std::string> args;  // as CommandLineToArgvW split them, argv[0] first
  std::vector<LogEntry> entries;  // everything, in order
  bool Has(std::string_view event) const;
  std::vector<std::string> Rests(std::string_view event) const;
  std::vector<std::string> Arguments() const;  // without argv[0]
};

class StandinLog {
 public:
  explicit StandinLog(std::wstring path) : path_(std::move(path)) {}
  const std::wstring& path() const { return path_; }
  std::vector<LogEntry> Entries() const;
  // The processes of one tag, in the order they first logged.
  std::vector<StandinRun> Runs(std::string_view tag) const;

 private:
  std::wstring path_;
};

// What the game stand-ins did and what is on the desktop now, for a failure
// message: each game's pid with what it logged after its arguments (show,
// window, keydown, maximized, exit), and each top-level window whose title
// starts with "Garnovex", with its process, visibility and zoom.
std::string DescribeGames(const StandinLog& log);

// Processes whose program file is named exeName (e.g. L"game-standin.exe").
struct ProcessInfo {
  DWORD pid = 0;
  DWORD parent = 0;
};
std::vector<ProcessInfo> ProcessesNamed(std::wstring_view exeName);
// Waits until no process of that name is left (bounded).
bool WaitNoProcessNamed(std::wstring_view exeName, Millis timeout = kPatience);
void KillProcess(DWORD pid);

// Windows of other processes.
std::wstring ClassOf(HWND hwnd);
std::wstring TitleOf(HWND hwnd);  // GetWindowTextW
DWORD ProcessOf(HWND hwnd);
// WM_GETTEXT sent with the wide API, so the whole text comes across.
std::wstring TextOf(HWND hwnd);
// SendMessageTimeoutW: a program that stopped answering fails the test.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
void Post(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The descendant of parent with the given control id (any depth).
HWND FindDescendant(HWND parent, int id);
// Visible top-level windows of a process with the given class.
std::vector<HWND> TopLevelWindows(DWORD pid, std::wstring_view className);
RECT WindowBounds(HWND hwnd);
// hwnd's outer rectangle in the client area of its parent.
RECT RectInParent(HWND hwnd);
// A toolbar button's rectangle in the toolbar's client area. Asked across
// processes: TB_GETITEMRECT writes into memory of the toolbar's program.
RECT ToolbarItemRect(HWND toolbar, int index);

// Dialogs of the program. All of them are "#32770" windows.
namespace dialog {
// The file dialogs: types the path into the file name box and confirms.
void ChooseFile(HWND dlg, const std::wstring& path);
// The text in the file name box (the pattern the command put there).
std::wstring FileNameBox(HWND dlg);
// The entries of the file type box, as the user reads them, and the one
// shown.
std::vector<std::wstring> FileTypes(HWND dlg);
std::wstring ShownFileType(HWND dlg);
// Closes any dialog as its Cancel button does.
void Cancel(HWND dlg);
void PressOk(HWND dlg);
// Clicks the button with the id (IDYES, IDNO, ...) of a dialog.
void Press(HWND dlg, int button);

struct MessageBoxView {
  std::wstring caption;
  std::wstring text;
  bool stopIcon = false;  // the icon is the system's error (stop) icon
  bool onlyOk = false;    // OK is its one button
};
MessageBoxView ReadMessageBox(HWND dlg);
bool IsMessageBox(HWND dlg);
}  // namespace dialog

// A running ColonyGlue.exe, started in a folder of its own. Going out of
// scope ends it and every stand-in it started.
class App {
 public:
  // Starts the program with workDir as its current folder, the stand-ins
  // logging into logPath and arguments on its command line (each quoted),
  // and waits for its main window.
  App(const std::wstring& workDir, const std::wstring& logPath,
      const std::vector<std::wstring>& arguments = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  HWND main() const { return main_; }
  DWORD pid() const { return pid_; }
  bool Running() const;
  HWND Control(int id) const;

  // Clicks a toolbar button or a picker: its WM_COMMAND is posted, never
  // sent, since the handler may sit in a modal dialog for a long time.
  void Press(const Command& command);
  // Returns once every command posted before has run to its end or into a
  // modal dialog: a marker posted behind them is seen to be handled.
  void Sync();
  // Whether the program handles a command within the given time: Sync's
  // marker, posted as a command is, must be handled that soon. A program
  // waiting inside a call on another program's window still handles what is
  // sent to it meanwhile, never what is posted.
  bool Answers(Millis within);

  // The modal dialog (class "#32770") the program shows now; waits for it.
  // Fails the test and returns nullptr when none comes.
  HWND WaitDialog();
  // The dialog (class "#32770") that owner, a dialog of the program, shows
  // over itself now, such as the system's question of a file dialog; waits
  // for it. Fails the test and returns nullptr when none comes.
  HWND WaitDialogOwnedBy(HWND owner);
  // The dialogs shown right now, without waiting.
  std::vector<HWND> Dialogs() const;
  // Waits until dlg is gone.
  bool WaitClosed(HWND dlg);

  std::wstring Caption() const;
  std::wstring Text(int editId) const;
  void SetText(int editId, const std::wstring& text);
  std::vector<std::wstring> Items() const;
  int Selection() const;
  // Clicks an item of the module list as the mouse would.
  void ClickItem(int index);
  void DoubleClickItem(int index);
  // The control holding the keyboard focus in the program's GUI thread.
  HWND Focus() const;
  // A key pressed and released in the focused control, as the keyboard
  // would send it there; returns once the program has handled it.
  void PressKey(UINT key);
  // A key pressed and released with Ctrl held, as the keyboard gives it:
  // through the system's input (SendInput) into the program's window, which
  // is brought to the front first, so that the program's thread sees Ctrl
  // down as it reads the key. Input is read after every posted message, so
  // the caller says what shows that the program has handled the keys:
  // returns once handled() holds (a failure when it never does) and the
  // program is back in its message loop or in what the keys opened.
  void PressCtrlKey(UINT key, const std::function<bool()>& handled);
  // The same with any keys held (VK_CONTROL, VK_SHIFT, ...), pressed in
  // their order and released in the reverse.
  void PressKeyWith(const std::vector<UINT>& held, UINT key, const std::function<bool()>& handled);
  RECT Bounds() const { return WindowBounds(main_); }

 private:
  POINT ItemCentre(int index) const;

  platform::UniqueHandle process_;
  DWORD pid_ = 0;
  HWND main_ = nullptr;
  std::wstring logPath_;
};

}  // namespace e2e
