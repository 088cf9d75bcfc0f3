#include "platform/process_win32.h"

#include <tlhelp32.h>

namespace platform {
namespace {

// When the process was created, as a number that orders; 0 when it cannot
// be read.
unsigned long long CreatedAt(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

Win32Process::Win32Process(HANDLE handle) : handle_(handle), id_(GetProcessId(handle)) {}

bool Win32Process::Ended() { return WaitForSingleObject(handle_.get(), 0) == WAIT_OBJECT_0; }

std::vector<std::unique_ptr<Process>> Win32Process::Children() {
  std::vector<std::unique_ptr<Process>> children;
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return children;
  const unsigned long long parentCreated = CreatedAt(handle_.get());
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ParentProcessID != id_ || entry.th32ProcessID == id_) continue;
    UniqueHandle child(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (!child) continue;
    // An id is a number the system hands out again: a process whose parent
    // ended before this one began only bears this one's id as its parent's.
    if (parentCreated == 0 || CreatedAt(child.get()) < parentCreated) continue;
    if (WaitForSingleObject(child.get(), 0) == WAIT_OBJECT_0) continue;
    children.push_back(std::make_unique<Win32Process>(child.release()));
  }
  return children;
}

}  // namespace platform
