#pragma once
// Files as the program uses them: every file is opened, used and closed
// within one command, and while it is open no other program may share it
// (Win32: CreateFileA with share mode 0). Paths are ANSI code page bytes.
//
// Failures come back as an Error whose reason is a short Russian phrase
// ("файл не найден", "файл занят другой программой", ...), and whose what
// the caller fills in, since only it knows what it was trying to do.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform {

class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();  // closes; errors on this path are lost, call Close() to see them

  // Opens an existing file for reading, shared with no other program.
  static Result<File> OpenRead(const std::string& path);
  // Creates the file, or truncates an existing one, for reading and
  // writing, shared with no other program.
  static Result<File> Create(const std::string& path);

  // Reads up to size bytes; 0 at the end of the file. On failure the
  // Error's reason is set, its what and file are empty.
  Result<std::size_t> Read(void* buffer, std::size_t size);
  // Writes all size bytes or fails.
  Status Write(const void* data, std::size_t size);
  // Flushes and closes; reports what the system reports.
  Status Close();

  bool is_open() const;

 private:
#ifdef _WIN32
  static File FromHandle(void* handle);
  void* handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
#else
  static File FromDescriptor(int fd);
  int fd_ = -1;
#endif
};

// Moves from over to, replacing to if it exists, in one step as far as the
// file system allows (Win32: MoveFileExA with MOVEFILE_REPLACE_EXISTING).
Status MoveFileOver(const std::string& from, const std::string& to);
// Removes a file; a missing file is no error.
void RemoveFile(const std::string& path);

// The one buffer that file copies and scans stream through, the same for
// every file and every command of this thread, so none allocates its own.
inline constexpr std::size_t kIoBufferBytes = 256 * 1024;
char* IoBuffer();

// Reads a whole file into memory (for small files: project files).
Result<std::string> ReadWholeFile(const std::string& path, std::size_t limit);

// Writes data to "<path>.tmp" beside path, then moves it over path: the
// file at path is either the old one or the new one, never half of either.
Status WriteFileAtomically(const std::string& path, std::string_view data);

// The Russian reason for the last system error (errno or GetLastError()).
std::string LastErrorReason();

}  // namespace platform
