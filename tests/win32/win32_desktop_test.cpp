// The desktop the window watcher searches for the game's window: the
// top-level windows in the system's order, their titles and processes, and
// the F2 and the maximising the game is sent.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop_win32.h"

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

TEST(Win32Desktop, SendsTheGameF2AndMaximisesIt) {
  Received received;
  TopLevel game(L"Garnovex", &received);
  platform::Win32Desktop desktop;
  desktop.SendF2(game.id());
  // Sent, not posted: it has arrived when the call returns.
  ASSERT_EQ(received.keys.size(), 1u);
  EXPECT_EQ(received.keys[0].first, static_cast<WPARAM>(VK_F2));
  EXPECT_EQ(received.keys[0].second, 0);
  EXPECT_FALSE(IsZoomed(game.hwnd()));
  desktop.ShowMaximized(game.id());
  EXPECT_TRUE(IsZoomed(game.hwnd()));
  EXPECT_TRUE(IsWindowVisible(game.hwnd()));
}

}  // namespace
