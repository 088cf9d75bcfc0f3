#pragma once
// The one-line input dialog: a caption, a prompt above one edit field of at
// most 255 characters that opens holding initial wholly selected, OK
// (Enter) and Cancel (Esc).
#include <windows.h>

#include <optional>
#include <string>

namespace ui {

inline constexpr int kInputQueryMaxChars = 255;

// The text entered, or nullopt when the dialog was cancelled.
std::optional<std::wstring> InputQuery(HWND owner, const std::wstring& caption,
                                       const std::wstring& prompt, const std::wstring& initial);

}  // namespace ui
