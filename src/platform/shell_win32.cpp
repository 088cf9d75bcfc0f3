#include "platform/shell.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/process_win32.h"
#include "platform/reasons.h"
#include "platform/window_win32.h"

namespace platform {

static_assert(kShowHidden == SW_HIDE && kShowNormal == SW_SHOWNORMAL);

std::string ShellErrorReason(long long code) {
  switch (code) {
    case 0:
    case SE_ERR_OOM: return reason::kOutOfMemory;
    case SE_ERR_FNF: return reason::kFileNotFound;
    case SE_ERR_PNF: return reason::kPathNotFound;
    case SE_ERR_ACCESSDENIED: return reason::kAccessDenied;
    case ERROR_BAD_FORMAT: return reason::kNotAProgram;
    case SE_ERR_SHARE: return reason::kBusy;
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC: return reason::kNoAssociation;
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY: return reason::kNoAnswer;
    case SE_ERR_DLLNOTFOUND: return reason::kLibraryMissing;
    default: return reason::ErrorCode(code);
  }
}

namespace {

// ShellExecuteExA as ShellOpen and ShellStart call it; the process handle,
// when asked for with SEE_MASK_NOCLOSEPROCESS, is the caller's to close.
Result<HANDLE> Execute(WindowId owner, const std::string& verb, const std::string& file,
                       const std::string& parameters, int showCommand, ULONG mask) {
  SHELLEXECUTEINFOA start{};
  start.cbSize = sizeof start;
  // No box of the system's own when the start fails: the caller tells the
  // user, once, in the program's words.
  start.fMask = SEE_MASK_FLAG_NO_UI | mask;
  start.hwnd = HwndOf(owner);
  start.lpVerb = verb.c_str();
  start.lpFile = file.c_str();
  start.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  start.lpDirectory = nullptr;
  start.nShow = showCommand;
  if (ShellExecuteExA(&start)) return start.hProcess;
  // On failure hInstApp holds the SE_ERR_ code ShellExecuteA would have
  // returned. It is an HINSTANCE only for 16-bit compatibility; it is a
  // number.
  const auto code = static_cast<long long>(reinterpret_cast<INT_PTR>(start.hInstApp));
  return Error{"", file, ShellErrorReason(code)};
}

}  // namespace

Status ShellOpen(WindowId owner, const std::string& verb, const std::string& file,
                 const std::string& parameters, int showCommand) {
  auto started = Execute(owner, verb, file, parameters, showCommand, 0);
  if (!started) return started.error();
  return Ok{};
}

Result<std::unique_ptr<Process>> ShellStart(WindowId owner, const std::string& verb,
                                            const std::string& file, const std::string& parameters,
                                            int showCommand) {
  auto started = Execute(owner, verb, file, parameters, showCommand, SEE_MASK_NOCLOSEPROCESS);
  if (!started) return started.error();
  if (*started == nullptr) return std::unique_ptr<Process>();
  return std::unique_ptr<Process>(std::make_unique<Win32Process>(*started));
}

}  // namespace platform
