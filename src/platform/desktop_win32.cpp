#include "platform/desktop_win32.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/encoding.h"
#include "platform/owners_win32.h"
#include "platform/process_win32.h"
#include "platform/window_win32.h"

#include <exception>
#include <set>

namespace platform {
namespace {

struct EnumState {
  const std::function<bool(WindowId)>* visit;
  std::exception_ptr failure;
};

BOOL CALLBACK VisitWindow(HWND hwnd, LPARAM param) {
  auto* state = reinterpret_cast<EnumState*>(param);
  // EnumWindows is C: an exception must not unwind through it.
  try {
    return (*state->visit)(WindowIdOf(hwnd)) ? TRUE : FALSE;
  } catch (...) {
    state->failure = std::current_exception();
    return FALSE;
  }
}

// The questions answered so far, by number. The answers come to the
// thread that asked, as it reads its messages.
std::set<std::uintptr_t>& Answered() {
  static std::set<std::uintptr_t> answered;
  return answered;
}

void CALLBACK TakeAnswer(HWND, UINT, ULONG_PTR question, LRESULT) { Answered().insert(question); }

}  // namespace

void Win32Desktop::EnumTopLevel(const std::function<bool(WindowId)>& visit) {
  EnumState state{&visit, nullptr};
  EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&state));
  if (state.failure) std::rethrow_exception(state.failure);
}

std::optional<std::string> Win32Desktop::Title(WindowId window) {
  const HWND hwnd = HwndOf(window);
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(hwnd, &process);
  if (thread == 0) return std::nullopt;  // gone
  if (process == GetCurrentProcessId() && thread != GetCurrentThreadId()) {
    // For a window of this program GetWindowTextA sends WM_GETTEXT, which
    // would wait on a busy thread: the text the system keeps for it is read
    // instead, as GetWindowTextA reads another program's.
    wchar_t wide[kTitleBufferBytes];
    const int length = InternalGetWindowText(hwnd, wide, static_cast<int>(kTitleBufferBytes));
    std::string title = WideToAnsi(std::wstring_view(wide, length > 0 ? length : 0));
    if (title.size() > kTitleBufferBytes - 1) title.resize(kTitleBufferBytes - 1);
    return title;
  }
  char buffer[kTitleBufferBytes];
  SetLastError(ERROR_SUCCESS);
  // Another program's window is not sent a message: its title is read as
  // the system keeps it, so a game that reads no messages cannot hold this.
  const int length = GetWindowTextA(hwnd, buffer, static_cast<int>(sizeof buffer));
  if (length <= 0) {
    // 0 is an empty title or a window that went away meanwhile.
    if (GetLastError() != ERROR_SUCCESS) return std::nullopt;
    return std::string();
  }
  return std::string(buffer, static_cast<std::size_t>(length));
}

ProcessId Win32Desktop::ProcessOf(WindowId window) {
  DWORD process = 0;
  if (GetWindowThreadProcessId(HwndOf(window), &process) == 0) return kNoProcess;
  return process;
}

// Sent, so it comes before whatever is sent or shown after it, and without
// waiting: SendMessageTimeout with SMTO_ABORTIFHUNG would not wait long
// either, but a key it gives up on (timed out, or refused to a game that
// looks hung) never reaches the game; this one stays queued for the game
// until it reads its messages, even after this program has ended.
void Win32Desktop::SendF2(WindowId window) {
  SendNotifyMessageW(HwndOf(window), WM_KEYDOWN, VK_F2, 0);
}

void Win32Desktop::ShowMaximized(WindowId window) {
  ShowWindowAsync(HwndOf(window), SW_SHOWMAXIMIZED);
}

bool Win32Desktop::Hidden(WindowId window) {
  const HWND hwnd = HwndOf(window);
  if (!IsWindow(hwnd) || IsWindowVisible(hwnd)) return false;
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  const LONG_PTR extended = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  if ((style & WS_CHILD) != 0 || (extended & WS_EX_TOOLWINDOW) != 0) return false;
  // The input method's windows, which every thread with a window has, are
  // popups without a caption; a program's own hidden frame of no size (a
  // framework's application window) is nothing to look at either.
  if ((style & WS_CAPTION) != WS_CAPTION && (extended & WS_EX_APPWINDOW) == 0) return false;
  RECT place{};
  return GetWindowRect(hwnd, &place) && place.right > place.left && place.bottom > place.top;
}

// The first ShowWindow a program makes takes the show state it was started
// with instead of the one asked for: for a game started hidden that may be
// this one, run on the game's thread, when the game has not shown or hidden
// a window itself yet. The second is then shown as asked; where the first
// was, the second changes nothing.
void Win32Desktop::ShowNormal(WindowId window) {
  ShowWindowAsync(HwndOf(window), SW_SHOWNORMAL);
  ShowWindowAsync(HwndOf(window), SW_SHOWNORMAL);
}

Desktop::Answer Win32Desktop::AnswerOf(WindowId window) {
  const HWND hwnd = HwndOf(window);
  auto [asked, first] = asked_.try_emplace(window, 0);
  if (first) {
    static std::uintptr_t questions = 0;
    asked->second = ++questions;
    // WM_NULL asks a window only whether it answers; queued behind the F2
    // and the maximise, it is handled after them.
    if (!SendMessageCallbackW(hwnd, WM_NULL, 0, 0, TakeAnswer, asked->second))
      return IsWindow(hwnd) ? Answer::kNotYet : Answer::kGone;
  }
  // Reading the messages runs the answers that came; nothing is taken from
  // the queue.
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  if (Answered().count(asked->second) != 0) return Answer::kAnswered;
  return IsWindow(hwnd) ? Answer::kNotYet : Answer::kGone;
}

std::vector<ProcessEntry> Win32Desktop::Processes() {
  std::vector<ProcessEntry> processes;
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return processes;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    processes.push_back({entry.th32ProcessID, entry.th32ParentProcessID});
  }
  return processes;
}

std::unique_ptr<Process> Win32Desktop::Open(ProcessId id) { return Win32Process::Open(id); }

}  // namespace platform
