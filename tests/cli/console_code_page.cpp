// console-code-page COLONY ARGUMENT...: starts colony with the arguments in
// this program's own console, waits for it to end, and fails when the
// console's code pages are not what they were before: a program that
// changes them leaves every later program in that console (Far, cmd)
// printing garbled text. Needs a real console: under Wine, start it in a
// terminal (a pseudo-terminal will do).
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: console-code-page COLONY ARGUMENT...\n");
    return 2;
  }
  const UINT output = GetConsoleOutputCP();
  const UINT input = GetConsoleCP();
  if (output == 0) {
    std::fprintf(stderr, "console-code-page: no console (error %lu)\n", GetLastError());
    return 2;
  }
  // A console already in UTF-8 could not show colony switching it there.
  if (output == CP_UTF8) {
    std::fprintf(stderr, "console-code-page: the console's output code page is UTF-8 already\n");
    return 2;
  }
  std::wstring line;
  for (int i = 1; i < argc; ++i) line += L"\"" + std::wstring(argv[i]) + L"\" ";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The same console: no CREATE_NEW_CONSOLE, no DETACHED_PROCESS.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "console-code-page: colony not started (error %lu)\n", GetLastError());
    return 2;
  }
  CloseHandle(process.hThread);
  const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (waited != WAIT_OBJECT_0) {
    std::fprintf(stderr, "console-code-page: colony did not end within 60 s\n");
    return 2;
  }
  const UINT outputAfter = GetConsoleOutputCP();
  const UINT inputAfter = GetConsoleCP();
  std::printf(
      "\noutput code page %u before colony, %u after; input %u before, %u after; "
      "colony exit %lu\n",
      output, outputAfter, input, inputAfter, code);
  if (code != 0) return 1;
  return outputAfter == output && inputAfter == input ? 0 : 1;
}
