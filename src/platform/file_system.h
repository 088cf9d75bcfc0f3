#pragma once
// What file.cpp needs of the system beside File itself; file_posix.cpp and
// file_win32.cpp implement it. Not for use outside the platform layer.
#include <optional>
#include <string>

#include "platform/file.h"
#include "platform/reasons.h"

namespace platform::detail {

// Whether two paths name one file by their names alone.
bool SameName(const std::string& a, const std::string& b);

// Moves temp over target in one step as far as the file system allows;
// durable also makes the move itself last where the system needs to be told
// (POSIX: the folder is flushed). Errors name target.
Status MoveOver(const std::string& temp, const std::string& target, bool durable);
void RemoveQuietly(const std::string& path);

// Copies the rest of in to out inside the kernel where the system can;
// nullopt where it cannot for these files, and the caller copies through
// memory from where the kernel left off.
std::optional<Status> KernelCopy(File& in, File& out);

// The folder part of path, with its last separator ("" for a bare name),
// ready to have a file name appended.
std::string FolderPrefix(const std::string& path);

}  // namespace platform::detail
