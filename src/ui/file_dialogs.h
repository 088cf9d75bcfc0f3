#pragma once
// The program's file dialogs. Each is shown with the read-only box hidden,
// resizable, without a title or an initial folder, and with a file name
// pattern put into its name box just before it opens, so it never offers
// the file chosen last time.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace ui {

struct FileDialog {
  const wchar_t* filter;            // "description|pattern"
  const wchar_t* defaultExtension;  // appended to a typed name without one
};

// Windows appends the default extension literally, so it is given without
// the "*." of the pattern: "txm", not "*.txm".
inline constexpr FileDialog kModuleOpenDialog{L"Модуль колонии|*.txm", L"txm"};
inline constexpr FileDialog kProjectSaveDialog{L"Проект Velmoran|*.txp", L"txp"};
inline constexpr FileDialog kProjectOpenDialog{L"Проект Velmoran|*.txp", L"txp"};
// "Колонния", misspelt, as the tool has always shown it: players and their
// scripts know the filter by it. It stays as it is.
inline constexpr FileDialog kOpponentOpenDialog{L"Колонния Velmoran|*.col", L"col"};
inline constexpr FileDialog kProgramOpenDialog{L"Программа|*.exe;*.lnk", L"exe"};

// The chosen path as ANSI code page bytes; nullopt when the user cancels.
// A chosen shortcut (.lnk) gives the path of its target. A path the ANSI
// code page cannot hold is refused with an error box and gives nullopt:
// passing it on with '?' in it would name another file or none.
std::optional<std::string> ChooseOpen(HWND owner, const FileDialog& dialog,
                                      const wchar_t* fileName);
// The save dialog asks, with the system's own question, before it hands
// back the name of a file that exists; "no" leaves the dialog open.
std::optional<std::string> ChooseSave(HWND owner, const FileDialog& dialog,
                                      const wchar_t* fileName);

// "a|b|c|d" as the dialog wants it: "a\0b\0c\0d\0\0".
std::wstring DoubleNulFilter(std::wstring_view filter);

// The target of the shortcut at path, or path itself when it is no
// shortcut or the target cannot be read.
std::wstring ResolveShortcut(const std::wstring& path);

}  // namespace ui
