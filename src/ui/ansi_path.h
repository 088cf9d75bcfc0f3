#pragma once
// Paths from the user, however they came (chosen in a dialog, typed into a
// path field, dropped on the window, given on the command line), as the
// ANSI code page bytes every command works with. A path the code page
// cannot hold is refused, always with the one message below: passed on with
// '?' in it, it would name another file or none.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// "Путь <path> нельзя передать: в нём есть символы вне кодовой страницы
// системы", naming the path as the user gave it.
std::wstring OutsideCodePageMessage(std::wstring_view path);

// The path in the ANSI code page (platform::WideToAnsiExact), or nullopt
// after the error box with OutsideCodePageMessage.
std::optional<std::string> AnsiPathOrRefuse(HWND owner, std::wstring_view path);

}  // namespace ui
