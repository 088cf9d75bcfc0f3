#include "platform/process_win32.h"

namespace platform {
namespace {

CreationTime CreatedAt(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<CreationTime>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

Win32Process::Win32Process(HANDLE handle)
    : handle_(handle), id_(GetProcessId(handle)), created_(CreatedAt(handle)) {}

bool Win32Process::Ended() { return WaitForSingleObject(handle_.get(), 0) == WAIT_OBJECT_0; }

std::unique_ptr<Process> Win32Process::Open(ProcessId id) {
  // One that has ended is opened all the same while anything still holds
  // it: the processes it started are known by its id.
  UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process) return nullptr;
  return std::make_unique<Win32Process>(process.release());
}

}  // namespace platform
