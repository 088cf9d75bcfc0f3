#pragma once
// Starting other programs through the shell, as the game and Far's editor
// are started. Windows only.
#include <memory>
#include <string>

#include "platform/error.h"
#include "platform/process.h"
#include "platform/window.h"

namespace platform {

// The show commands (SW_*) callers outside the platform name, for code
// that does not see <windows.h>; shell_win32.cpp checks they match.
inline constexpr int kShowHidden = 0;  // SW_HIDE
inline constexpr int kShowNormal = 1;  // SW_SHOWNORMAL

// ShellExecuteExA with owner, verb, file and parameters as ANSI code
// page bytes, no working directory and showCommand (SW_*), and
// SEE_MASK_FLAG_NO_UI: the system shows no box of its own when the start
// fails. A failure comes back with file set and reason a short Russian
// phrase; what is left to the caller, which knows what it was starting.
Status ShellOpen(WindowId owner, const std::string& verb, const std::string& file,
                 const std::string& parameters, int showCommand);

// ShellOpen that also hands back the process started
// (SEE_MASK_NOCLOSEPROCESS), held from now on; nullptr when the shell
// started none of its own (it handed the file to a program already
// running, by DDE).
Result<std::unique_ptr<Process>> ShellStart(WindowId owner, const std::string& verb,
                                            const std::string& file, const std::string& parameters,
                                            int showCommand);

// The reason for a ShellExecute result of 32 or less (SE_ERR_* / ERROR_*),
// or for the error ShellExecuteEx left (ERROR_*).
std::string ShellErrorReason(long long code);

}  // namespace platform
