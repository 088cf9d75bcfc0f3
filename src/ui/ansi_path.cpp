#include "ui/ansi_path.h"

#include "platform/encoding.h"
#include "platform/reasons.h"
#include "ui/error_box.h"

namespace ui {

std::wstring OutsideCodePageMessage(std::wstring_view path) {
  return L"Путь " + std::wstring(path) + L" нельзя передать: " +
         platform::Utf8ToWide(platform::reason::kOutsideCodePage);
}

std::optional<std::string> AnsiPathOrRefuse(HWND owner, std::wstring_view path) {
  std::optional<std::string> ansi = platform::WideToAnsiExact(path);
  if (!ansi) ShowErrorBox(owner, OutsideCodePageMessage(path));
  return ansi;
}

}  // namespace ui
