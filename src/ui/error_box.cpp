#include "ui/error_box.h"

#include <new>

#include "platform/encoding.h"
#include "platform/reasons.h"

namespace ui {
namespace {

// A reason standing on its own: its first letter a capital.
std::wstring Sentence(const char* reasonUtf8) {
  std::wstring text = platform::Utf8ToWide(reasonUtf8);
  if (!text.empty()) CharUpperBuffW(text.data(), 1);
  return text;
}

}  // namespace

std::wstring ApplicationTitle() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"ColonyGlue";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

void ShowErrorBox(HWND owner, const std::wstring& message) {
  MessageBoxW(owner, platform::WithFullStop(message).c_str(), ApplicationTitle().c_str(),
              MB_OK | MB_ICONERROR);
}

std::wstring ErrorText(const platform::Error& error) {
  return platform::Render<std::wstring>(
      error, [](std::string_view text) { return platform::Utf8ToWide(text); },
      [](std::string_view text) { return platform::AnsiToWide(text); });
}

void ShowErrorBox(HWND owner, const platform::Error& error) {
  ShowErrorBox(owner, ErrorText(error));
}

void ShowWarningBox(HWND owner, const std::wstring& message) {
  MessageBoxW(owner, platform::WithFullStop(message).c_str(), ApplicationTitle().c_str(),
              MB_OK | MB_ICONWARNING);
}

bool AskYesNo(HWND owner, const std::wstring& question) {
  return MessageBoxW(owner, question.c_str(), ApplicationTitle().c_str(),
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON1) == IDYES;
}

void ShowErrorBox(HWND owner, std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const platform::Error& error) {
    ShowErrorBox(owner, error);
  } catch (const std::bad_alloc&) {
    ShowErrorBox(owner, Sentence(platform::reason::kOutOfMemory));
  } catch (const std::exception& e) {
    ShowErrorBox(owner, platform::AnsiToWide(e.what()));
  } catch (...) {
    ShowErrorBox(owner, Sentence(platform::reason::kUnexpected));
  }
}

}  // namespace ui
