#pragma once
// A process this program started, or found to be started by one, as code
// that does not see <windows.h> holds it. On Windows it holds the process
// open, so its id names no other process while it is held, and the shell
// starts the game into one (platform/shell.h).
#include <cstdint>

namespace platform {

using ProcessId = std::uint32_t;  // a DWORD on Windows
inline constexpr ProcessId kNoProcess = 0;

// When a process was created, as a number that orders processes by their
// start (Windows: the system's time in 100 ns steps); 0 when unknown.
using CreationTime = std::uint64_t;

class Process {
 public:
  virtual ~Process() = default;
  virtual ProcessId Id() const = 0;
  virtual CreationTime Created() const = 0;
  // Whether it has ended. A process still held keeps its id.
  virtual bool Ended() = 0;
};

// A process of one snapshot of the system's list: its id and the id of the
// process that started it, as the list gives it. That parent may have
// ended since, and its id may name a process started later.
struct ProcessEntry {
  ProcessId id = kNoProcess;
  ProcessId parent = kNoProcess;
};

}  // namespace platform
