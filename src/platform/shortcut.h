#pragma once
// Windows only: the program a shell shortcut (.lnk) starts, for code that
// must know which program it is (the editor's parameters depend on it).
#include <optional>
#include <string>

namespace platform {

// The file the shortcut at path points at, both ANSI code page bytes; a
// relative path is taken from the current folder, as the shell takes it.
// nullopt when path does not end in ".lnk", the shortcut cannot be read,
// or it points at no file (a printer, a control panel item) or at one the
// code page cannot name. COM must be started on the calling thread.
std::optional<std::string> ShortcutTarget(const std::string& path);

}  // namespace platform
