// The desktop the window watcher searches for the game's window: the
// top-level windows in the system's order, their titles and processes, the
// processes that run, and the F2 and the maximising the game is sent, none
// of it waiting on the game.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desktop_win32.h"
#include "platform/owners_win32.h"
#include "process_start_win32.h"

namespace {

struct Received {
  std::vector<std::pair<WPARAM, LPARAM>> keys;
};

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    auto* received = reinterpret_cast<Received*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (received) received->keys.emplace_back(wParam, lParam);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class TopLevel {
 public:
  TopLevel(const wchar_t* title, Received* received) {
    static const ATOM atom = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = RecordingProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"ColonyWin32TestWindow";
      return RegisterClassW(&wc);
    }();
    hwnd_ = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)), title,
                            WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(received));
  }
  ~TopLevel() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  platform::WindowId id() const { return reinterpret_cast<platform::WindowId>(hwnd_); }

 private:
  HWND hwnd_ = nullptr;
};

// EnumWindows' callback: CALLBACK (stdcall on i686), which no lambda
// converts to.
BOOL CALLBACK AppendWindow(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

TEST(Win32Desktop, WalksTheTopLevelWindowsInTheSystemsOrder) {
  Received received;
  TopLevel first(L"Garnovex first", &received);
  TopLevel second(L"Garnovex second", &received);
  ASSERT_TRUE(first.hwnd() && second.hwnd());
  std::vector<HWND> expected;
  EnumWindows(AppendWindow, reinterpret_cast<LPARAM>(&expected));
  platform::Win32Desktop desktop;
  std::vector<HWND> walked;
  desktop.EnumTopLevel([&](platform::WindowId id) {
    walked.push_back(reinterpret_cast<HWND>(id));
    return true;
  });
  EXPECT_EQ(walked, expected);

  // Stopping the walk stops it.
  int visits = 0;
  desktop.EnumTopLevel([&](platform::WindowId) { return ++visits < 2; });
  EXPECT_EQ(visits, 2);

  // Each window's process is known: these are the test's own.
  EXPECT_EQ(desktop.ProcessOf(first.id()), GetCurrentProcessId());
  EXPECT_EQ(desktop.ProcessOf(second.id()), GetCurrentProcessId());
}

TEST(Win32Desktop, ReadsTitlesIntoTheWatchersBuffer) {
  TopLevel plain(L"Garnovex 2.0", nullptr);
  platform::Win32Desktop desktop;
  EXPECT_EQ(desktop.Title(plain.id()), std::optional<std::string>("Garnovex 2.0"));

  TopLevel untitled(L"", nullptr);
  EXPECT_EQ(desktop.Title(untitled.id()), std::optional<std::string>(""));

  const std::wstring longTitle = L"Garnovex" + std::wstring(2000, L'x');
  TopLevel wordy(longTitle.c_str(), nullptr);
  const std::optional<std::string> title = desktop.Title(wordy.id());
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->size(), platform::kTitleBufferBytes - 1);
  EXPECT_EQ(title->substr(0, 8), "Garnovex");

  HWND gone = nullptr;
  {
    TopLevel closed(L"Garnovex closed", nullptr);
    gone = closed.hwnd();
  }
  EXPECT_EQ(desktop.Title(reinterpret_cast<platform::WindowId>(gone)), std::nullopt);
}

// A game's window on a thread that reads no message until the test lets
// it: what it gets is recorded in order ("F2", "maximized", "null").
class BusyGame {
 public:
  BusyGame() {
    wake_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ready_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    thread_.reset(CreateThread(nullptr, 0, Run, this, 0, nullptr));
    WaitForSingleObject(ready_.get(), 10000);
  }
  ~BusyGame() {
    Wake();
    if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_.get(), 10000);
  }
  HWND hwnd() const { return hwnd_; }
  platform::WindowId id() const { return reinterpret_cast<platform::WindowId>(hwnd_); }
  // Lets it read its messages; whether it was still asleep till then.
  bool Wake() {
    const bool asleep = !woke_;
    SetEvent(wake_.get());
    return asleep;
  }
  std::vector<std::string> Got() {
    const std::lock_guard<std::mutex> hold(lock_);
    return got_;
  }

 private:
  static DWORD WINAPI Run(void* self) { return static_cast<BusyGame*>(self)->Loop(); }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<BusyGame*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message == WM_KEYDOWN && wParam == VK_F2 && lParam == 0) self->Record("F2");
    if (self && message == WM_KEYDOWN && (wParam != VK_F2 || lParam != 0)) self->Record("key");
    if (self && message == WM_NULL) self->Record("null");
    if (self && message == WM_SIZE && wParam == SIZE_MAXIMIZED) self->Record("maximized");
    if (message == WM_CLOSE) {
      DestroyWindow(hwnd);
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  void Record(const char* what) {
    const std::lock_guard<std::mutex> hold(lock_);
    // A maximised window is sized again when the display confirms its new
    // size, which Wine may do at any later moment: one maximise, however
    // often it is sized, is recorded once.
    const std::string_view maximized = "maximized";
    if (what == maximized && std::find(got_.begin(), got_.end(), maximized) != got_.end()) return;
    if (got_.empty() || got_.back() != what) got_.push_back(what);
  }
  DWORD Loop() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ColonyWin32TestBusyGame";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"Garnovex busy", WS_OVERLAPPEDWINDOW, 10, 10, 200,
                            100, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetEvent(ready_.get());
    // Busy: no message is read until the test lets it, or for 20 s.
    WaitForSingleObject(wake_.get(), 20000);
    woke_ = true;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
  }

  std::mutex lock_;
  platform::UniqueHandle wake_, ready_, thread_;
  HWND hwnd_ = nullptr;
  std::atomic<bool> woke_{false};
  std::vector<std::string> got_;
};

// Nothing done to the game's window waits for the game: its title is read,
// the F2 and the maximise sent and its answer asked while it reads no
// message, and it gets them, in that order, once it does.
TEST(Win32Desktop, NothingWaitsOnABusyGameWhichGetsF2ThenTheMaximiseWhenItWakes) {
  BusyGame game;
  ASSERT_NE(game.hwnd(), nullptr);
  platform::Win32Desktop desktop;
  EXPECT_EQ(desktop.Title(game.id()), std::optional<std::string>("Garnovex busy"));
  desktop.SendF2(game.id());
  desktop.ShowMaximized(game.id());
  EXPECT_EQ(desktop.AnswerOf(game.id()), platform::Desktop::Answer::kNotYet);
  EXPECT_EQ(desktop.AnswerOf(game.id()), platform::Desktop::Answer::kNotYet);
  ASSERT_TRUE(game.Wake()) << "a call waited until the game read its messages";
  platform::Desktop::Answer answer = platform::Desktop::Answer::kNotYet;
  for (int i = 0; i < 1000 && answer == platform::Desktop::Answer::kNotYet; ++i) {
    answer = desktop.AnswerOf(game.id());
    if (answer == platform::Desktop::Answer::kNotYet) Sleep(10);
  }
  EXPECT_EQ(answer, platform::Desktop::Answer::kAnswered);
  EXPECT_EQ(game.Got(), (std::vector<std::string>{"F2", "maximized", "null"}));
  EXPECT_TRUE(IsZoomed(game.hwnd()));
  EXPECT_TRUE(IsWindowVisible(game.hwnd()));
}

// A game started hidden keeps its windows hidden until they are shown:
// a captioned window of some size is one to show; a window shown already
// is not, nor what a program keeps hidden and never shows (the input
// method's popups, tool windows, a frame of no size).
TEST(Win32Desktop, TellsAHiddenWindowToShowFromHelperWindows) {
  TopLevel registered(L"", nullptr);  // the test windows' class
  struct Case {
    const char* what;
    DWORD style, extended;
    int width;
    bool hidden;
  };
  const Case cases[] = {
      {"a frame", WS_OVERLAPPEDWINDOW, 0, 200, true},
      {"a dialog's frame", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 200, true},
      {"a frame shown", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 200, false},
      {"a tool window", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, 200, false},
      {"a popup without a caption", WS_POPUP | WS_DISABLED, 0, 200, false},
      {"a popup of the taskbar", WS_POPUP, WS_EX_APPWINDOW, 200, true},
      {"a frame of no size", WS_POPUP | WS_CAPTION, 0, 0, false},
  };
  platform::Win32Desktop desktop;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND hwnd =
        CreateWindowExW(c.extended, L"ColonyWin32TestWindow", L"Velmoran", c.style, 10, 10, c.width,
                        c.width / 2, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr) << GetLastError();
    EXPECT_EQ(desktop.Hidden(reinterpret_cast<platform::WindowId>(hwnd)), c.hidden);
    DestroyWindow(hwnd);
  }
  HWND gone = nullptr;
  {
    TopLevel closed(L"Velmoran closed", nullptr);
    gone = closed.hwnd();
  }
  EXPECT_FALSE(desktop.Hidden(reinterpret_cast<platform::WindowId>(gone)));
}

// A hidden window is shown without waiting on its program, which shows it
// once it reads its messages.
TEST(Win32Desktop, ShowsAHiddenWindowOfABusyGameWhenItWakes) {
  BusyGame game;
  ASSERT_NE(game.hwnd(), nullptr);
  platform::Win32Desktop desktop;
  ASSERT_TRUE(desktop.Hidden(game.id()));
  desktop.ShowNormal(game.id());
  ASSERT_TRUE(game.Wake()) << "showing the window waited until the game read its messages";
  bool visible = false;
  for (int i = 0; i < 1000 && !visible; ++i) {
    visible = IsWindowVisible(game.hwnd()) != FALSE;
    if (!visible) Sleep(10);
  }
  EXPECT_TRUE(visible);
  EXPECT_FALSE(IsZoomed(game.hwnd()));
  EXPECT_FALSE(IsIconic(game.hwnd()));
  EXPECT_FALSE(desktop.Hidden(game.id()));
}

TEST(Win32Desktop, AWindowGoneUnansweredIsToldSo) {
  platform::WindowId gone = platform::kNoWindow;
  {
    TopLevel closed(L"Garnovex closed", nullptr);
    gone = closed.id();
  }
  platform::Win32Desktop desktop;
  EXPECT_EQ(desktop.AnswerOf(gone), platform::Desktop::Answer::kGone);
}

// The processes as one snapshot lists them, each with its parent; a
// process opened is held, its start time known, and seen to end.
TEST(Win32Desktop, ListsTheProcessesAndHoldsOneOpened) {
  platform::Win32Desktop desktop;
  const std::vector<platform::ProcessEntry> processes = desktop.Processes();
  const auto self = std::find_if(processes.begin(), processes.end(),
                                 [](const auto& p) { return p.id == GetCurrentProcessId(); });
  ASSERT_NE(self, processes.end());

  FILETIME created, exited, kernel, user;
  ASSERT_TRUE(GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user));
  const std::unique_ptr<platform::Process> opened = desktop.Open(GetCurrentProcessId());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Id(), GetCurrentProcessId());
  EXPECT_EQ(opened->Created(), (static_cast<platform::CreationTime>(created.dwHighDateTime) << 32) |
                                   created.dwLowDateTime);
  EXPECT_FALSE(opened->Ended());

  // A child, held suspended: listed with this process as its parent,
  // begun later, and once it has ended, still held by its id.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(testing_support::StartProcess(nullptr, L"cmd.exe /c exit", FALSE,
                                            CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, &startup,
                                            &child));
  const platform::UniqueHandle thread(child.hThread), process(child.hProcess);
  const std::vector<platform::ProcessEntry> now = desktop.Processes();
  const auto listed = std::find_if(now.begin(), now.end(),
                                   [&](const auto& p) { return p.id == child.dwProcessId; });
  ASSERT_NE(listed, now.end());
  EXPECT_EQ(listed->parent, GetCurrentProcessId());
  const std::unique_ptr<platform::Process> held = desktop.Open(child.dwProcessId);
  ASSERT_NE(held, nullptr);
  EXPECT_GE(held->Created(), opened->Created());
  EXPECT_FALSE(held->Ended());
  TerminateProcess(process.get(), 1);
  ASSERT_EQ(WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
  EXPECT_TRUE(held->Ended());
  EXPECT_EQ(held->Id(), child.dwProcessId);

  EXPECT_EQ(desktop.Open(0xFFFFFFF0u), nullptr);
}

// A window of this program on a thread that reads no message: its title is
// read without waiting on that thread.
TEST(Win32Desktop, ReadsTheTitleOfABusyWindowOfThisProgramWithoutWaiting) {
  BusyGame busy;
  ASSERT_NE(busy.hwnd(), nullptr);
  platform::Win32Desktop desktop;
  EXPECT_EQ(desktop.Title(busy.id()), std::optional<std::string>("Garnovex busy"));
  EXPECT_TRUE(busy.Wake()) << "reading the title waited for the window's thread";
}

}  // namespace
