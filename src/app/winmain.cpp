// ColonyGlue.exe [PROJECT.txp]: the window and its message loop. Without an
// argument every start begins from the defaults; with one, the window
// opens that project as Open project would.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include "platform/owners_win32.h"
#include "ui/error_box.h"
#include "ui/main_window.h"

namespace {

// The first argument of the program's command line, read as wide text so
// that a path in any language arrives whole; nullopt without one. Any
// further arguments are not looked at.
std::optional<std::wstring> FirstArgument() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const platform::UniqueLocal owned(arguments);
  if (arguments == nullptr || count < 2) return std::nullopt;
  return std::wstring(arguments[1]);
}

int RunMessageLoop(const ui::MainWindow& window) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The keyboard's shortcuts come first, so that a key the module list
    // gives a command to (Enter, Delete...) never reaches the list itself.
    if (window.hwnd() && TranslateAcceleratorW(window.hwnd(), window.Shortcuts(), &message))
      continue;
    // Tab and Shift+Tab move between the edit fields and the list as in a
    // dialog.
    if (window.hwnd() && IsDialogMessageW(window.hwnd(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

int Run(HINSTANCE instance, int showCommand) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);

  ui::MainWindow window;
  if (!window.Create(instance)) {
    MessageBoxW(nullptr, L"Не удалось создать главное окно.", ui::ApplicationTitle().c_str(),
                MB_OK | MB_ICONERROR);
    return 1;
  }
  // A project given on the command line is opened before the window shows,
  // so that it appears where the project puts it.
  std::optional<std::wstring> failure;
  if (const std::optional<std::wstring> project = FirstArgument()) {
    failure = window.OpenFromCommandLine(*project);
  }
  ShowWindow(window.hwnd(), showCommand);
  UpdateWindow(window.hwnd());
  if (failure) ui::ShowErrorBox(window.hwnd(), *failure);
  return RunMessageLoop(window);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  // The shell link object that resolves chosen shortcuts is a COM object.
  const platform::ComApartment com;
  try {
    return Run(instance, showCommand);
  } catch (...) {
    ui::ShowErrorBox(nullptr, std::current_exception());
  }
  return 1;
}
