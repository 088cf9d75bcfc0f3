// ColonyGlue.exe: the window and its message loop. Nothing is read from the
// command line and nothing is loaded: every start begins from the defaults.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "ui/error_box.h"
#include "ui/main_window.h"

namespace {

int RunMessageLoop(const ui::MainWindow& form) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab and Shift+Tab move between the edit fields and the list as in a
    // dialog.
    if (form.hwnd() && IsDialogMessageW(form.hwnd(), &message)) continue;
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

  ui::MainWindow form;
  if (!form.Create(instance)) {
    MessageBoxW(nullptr, L"Не удалось создать главное окно.", ui::ApplicationTitle().c_str(),
                MB_OK | MB_ICONERROR);
    return 1;
  }
  ShowWindow(form.hwnd(), showCommand);
  UpdateWindow(form.hwnd());
  return RunMessageLoop(form);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  // The shell link object that resolves chosen shortcuts is a COM object.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int result = 1;
  try {
    result = Run(instance, showCommand);
  } catch (...) {
    ui::ShowErrorBox(nullptr, std::current_exception());
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}
