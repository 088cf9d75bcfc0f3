#pragma once
// Starting a program from a test under Wine. Windows only; header only, so
// that the stand-in programs use it too without linking anything.
//
// Wine was seen, rarely and with both cores busy, to fail a start itself
// with its own internal error (1359, ERROR_INTERNAL_ERROR) before the new
// program ran a line: the same fault as Wine's failing starts that
// tools/wine-run makes once more for a program started from a shell. Such a
// start made from inside a test program is made once more here, and says so
// on the standard error; Windows itself never fails a start that way, so on
// Windows this is CreateProcessW.
#include <windows.h>

#include <string>

namespace testing_support {

inline BOOL StartProcess(const wchar_t* application, std::wstring commandLine, BOOL inherit,
                         DWORD flags, const wchar_t* folder, STARTUPINFOW* startup,
                         PROCESS_INFORMATION* started) {
  for (int attempt = 1;; ++attempt) {
    // CreateProcessW may write into the command line: each attempt gets
    // the line as given.
    std::wstring line = commandLine;
    if (CreateProcessW(application, line.data(), nullptr, nullptr, inherit, flags, nullptr, folder,
                       startup, started))
      return TRUE;
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 2) {
      SetLastError(error);
      return FALSE;
    }
    const char said[] =
        "process start: Wine failed the start with its internal error 1359 before the program "
        "ran; once more\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), said, sizeof said - 1, &written, nullptr);
  }
}

}  // namespace testing_support
