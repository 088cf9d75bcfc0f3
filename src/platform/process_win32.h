#pragma once
// The Windows process behind platform::Process: an owned handle.
#include <windows.h>

#include <memory>

#include "platform/owners_win32.h"
#include "platform/process.h"

namespace platform {

class Win32Process final : public Process {
 public:
  // handle: a process handle with at least SYNCHRONIZE and
  // PROCESS_QUERY_LIMITED_INFORMATION access, owned from now on.
  explicit Win32Process(HANDLE handle);
  ProcessId Id() const override { return id_; }
  CreationTime Created() const override { return created_; }
  bool Ended() override;

  // The process with that id, held, even one that has ended while another
  // holds it; nullptr when it is gone or may not be opened.
  static std::unique_ptr<Process> Open(ProcessId id);

 private:
  UniqueHandle handle_;
  ProcessId id_;
  CreationTime created_;
};

}  // namespace platform
