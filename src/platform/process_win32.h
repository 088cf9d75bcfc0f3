#pragma once
// The Windows process behind platform::Process: an owned handle.
#include <windows.h>

#include "platform/owners_win32.h"
#include "platform/process.h"

namespace platform {

class Win32Process final : public Process {
 public:
  // handle: a process handle with at least SYNCHRONIZE and
  // PROCESS_QUERY_LIMITED_INFORMATION access, owned from now on.
  explicit Win32Process(HANDLE handle);
  ProcessId Id() const override { return id_; }
  bool Ended() override;
  // Found by a process snapshot (Toolhelp32): its entries whose parent id is
  // this process's and that were created after it.
  std::vector<std::unique_ptr<Process>> Children() override;

 private:
  UniqueHandle handle_;
  ProcessId id_;
};

}  // namespace platform
