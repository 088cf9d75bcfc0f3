#pragma once
// A shell shortcut (.lnk) made as Explorer makes one. Windows only.
#include <string>

namespace testing_support {

// Saves a shortcut at path pointing at target; false when the shell
// refuses. Starts COM for the call when the caller has not.
bool MakeShortcut(const std::wstring& path, const std::wstring& target);

}  // namespace testing_support
