#pragma once
// Windows only: a path made full as the system makes it when it opens a
// file, for the places that must hand on or show a path that does not hang
// on the current folder.
#include <string>

namespace platform {

// The current folder and drive put in front, "." and ".." resolved, "/"
// made "\"; empty when the system cannot make one.
std::wstring FullPath(const std::wstring& path);

}  // namespace platform
