// window_probe PROGRAM: starts PROGRAM, waits until it shows its main window
// (a visible top-level window of class TMainForm in its process), closes
// that window with WM_CLOSE as the frame's close button would, and waits
// for the program to end. Exit status 0 when all of that happened, with the
// window's title on stdout; 1 with the reason on stderr when any of it did
// not; 2 on a usage error.
//
// The waits are bounded so a broken program fails the check instead of
// hanging it; the bounds are generous for a first start under Wine.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/owners_win32.h"

namespace {

constexpr const wchar_t* kMainWindowClass = L"TMainForm";
constexpr DWORD kWindowPatienceMs = 60000;
constexpr DWORD kExitPatienceMs = 30000;
constexpr DWORD kPollMs = 50;

struct Search {
  DWORD pid = 0;
  HWND found = nullptr;
};

BOOL CALLBACK FindMainWindow(HWND hwnd, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t name[64] = {};
  if (pid == search->pid && IsWindowVisible(hwnd) && GetClassNameW(hwnd, name, 64) > 0 &&
      std::wcscmp(name, kMainWindowClass) == 0) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

int Fail(const std::wstring& program, const std::string& what) {
  std::fprintf(stderr, "window_probe: %s: %s\n", Utf8(program).c_str(), what.c_str());
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_probe PROGRAM\n");
    return 2;
  }
  const std::wstring program = argv[1];
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return Fail(program, "cannot be started, error " + std::to_string(GetLastError()));
  }
  const platform::UniqueHandle owned(process.hProcess), thread(process.hThread);

  Search search;
  search.pid = process.dwProcessId;
  for (DWORD waited = 0; !search.found; waited += kPollMs) {
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) break;
    if (WaitForSingleObject(process.hProcess, kPollMs) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      return Fail(program,
                  "ended before it showed a TMainForm window, exit code " + std::to_string(code));
    }
    if (waited >= kWindowPatienceMs) {
      TerminateProcess(process.hProcess, 1);
      return Fail(program, "showed no TMainForm window within 60 s");
    }
  }

  wchar_t title[256] = {};
  GetWindowTextW(search.found, title, 256);
  std::printf("TMainForm window up, title \"%s\"\n", Utf8(title).c_str());
  std::fflush(stdout);

  PostMessageW(search.found, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, kExitPatienceMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    return Fail(program, "did not end within 30 s of WM_CLOSE");
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  if (code != 0) return Fail(program, "ended with exit code " + std::to_string(code));
  std::printf("closed, exit code 0\n");
  return 0;
}
