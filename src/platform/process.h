#pragma once
// A process this program started (or took over from a launcher that
// started it), as code that does not see <windows.h> holds it. On Windows
// it holds the process open, so its id names no other process while it is
// held, and the shell starts the game into one (platform/shell.h).
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

using ProcessId = std::uint32_t;  // a DWORD on Windows
inline constexpr ProcessId kNoProcess = 0;

class Process {
 public:
  virtual ~Process() = default;
  virtual ProcessId Id() const = 0;
  // Whether it has ended. A process still held keeps its id.
  virtual bool Ended() = 0;
  // The processes it started that run now, each held from now on; a
  // process that merely got an ended process's id later is not among them.
  virtual std::vector<std::unique_ptr<Process>> Children() = 0;
};

}  // namespace platform
