#include "ui/ansi_path.h"

#include "platform/encoding.h"
#include "ui/error_box.h"

namespace ui {

std::wstring OutsideCodePageMessage(std::wstring_view path) {
  return platform::Utf8ToWide(platform::OutsideCodePageMessage(platform::WideToUtf8(path)));
}

std::optional<std::string> AnsiPathOrRefuse(HWND owner, std::wstring_view path) {
  std::optional<std::string> ansi = platform::WideToAnsiExact(path);
  if (!ansi) ShowErrorBox(owner, OutsideCodePageMessage(path));
  return ansi;
}

}  // namespace ui
