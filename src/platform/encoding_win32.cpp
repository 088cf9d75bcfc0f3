#include "platform/encoding.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

#include "platform/reasons.h"

namespace platform {
namespace {

int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) throw std::length_error("text too long to convert");
  return static_cast<int>(size);
}

std::wstring ToWide(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const int needed = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, out.data(), needed);
  return out;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view text) { return ToWide(CP_UTF8, text); }

std::wstring AnsiToWide(std::string_view text) { return ToWide(CP_ACP, text); }

std::string WideToAnsi(std::wstring_view text, bool* usedDefault) {
  if (usedDefault) *usedDefault = false;
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  // No best fit: a path whose "é" quietly became "e" would name another file.
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  BOOL used = FALSE;
  const int needed =
      WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, "?", &used);
  if (needed <= 0) {
    if (usedDefault) *usedDefault = true;
    return {};
  }
  std::string out(static_cast<std::size_t>(needed), '\0');
  used = FALSE;
  WideCharToMultiByte(CP_ACP, flags, text.data(), length, out.data(), needed, "?", &used);
  if (usedDefault) *usedDefault = used != FALSE;
  return out;
}

std::optional<std::string> WideToAnsiExact(std::wstring_view text) {
  bool lost = false;
  std::string ansi = WideToAnsi(text, &lost);
  if (lost) return std::nullopt;
  return ansi;
}

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string out(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), needed, nullptr, nullptr);
  return out;
}

std::string AnsiToUtf8(std::string_view text) { return WideToUtf8(AnsiToWide(text)); }

std::string OutsideCodePageMessage(std::string_view path) {
  return "Путь " + std::string(path) + " нельзя передать: " + reason::kOutsideCodePage;
}

}  // namespace platform
