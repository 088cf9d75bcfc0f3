#pragma once
// What file.cpp needs of the system beside File itself, and what the
// systems' own files share; file_posix.cpp and file_win32.cpp implement the
// rest (and detail::KernelCopy, declared in file.h beside File, whose
// friend it is). Not for use outside the platform layer.
#include <string>

#include "platform/file.h"
#include "platform/reasons.h"

namespace platform::detail {

// The folder part of path, with its last separator ("" for a bare name),
// ready to have a file name appended.
std::string FolderPrefix(const std::string& path);

// A new name for a temporary file: "~cg", five random letters and digits,
// ".tmp". Short whatever the target's name (a legal target must not fail
// for the temporary name's length), and in the 8.3 form every Windows file
// system takes as it is.
std::string TemporaryName();
// How many names an AtomicFile tries before it gives up: another's name is
// met only by chance.
inline constexpr int kTemporaryNameTries = 16;

// Whether AtomicFile is to act as on a file system that cannot remove its
// temporary file for it (ForceNamedTemporaryFiles).
bool NamedTemporaryFilesForced();

}  // namespace platform::detail
