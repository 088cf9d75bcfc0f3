#include "cli/output.h"

#include <cerrno>
#include <cstdio>

#include "platform/reasons.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/encoding.h"
#endif

namespace cli {
namespace {

bool Write(std::FILE* stream, const std::string& utf8) {
#ifdef _WIN32
  HANDLE h = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) {
    const std::wstring wide = platform::Utf8ToWide(utf8);
    DWORD written = 0;
    return WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
           written == wide.size();
  }
#endif
  return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size() &&
         std::fflush(stream) == 0;
}

// Why the answer could not be written: the usual cases in the user's words.
std::string OutputFailure() {
  switch (errno) {
    case ENOSPC: return platform::reason::kDiskFull;
    case EPIPE:
    case EBADF: return platform::reason::kOutputClosed;
    default: return platform::reason::ErrorCode(errno);
  }
}

}  // namespace

std::string EscapeControls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

std::string Path(const std::string& ansi) {
#ifdef _WIN32
  return EscapeControls(platform::AnsiToUtf8(ansi));
#else
  return EscapeControls(ansi);
#endif
}

bool WriteOut(const std::string& utf8) { return Write(stdout, utf8); }

bool WriteErr(const std::string& utf8) { return Write(stderr, utf8); }

int Fail(const platform::Error& e) {
  auto same = [](const std::string& s) { return s; };
  WriteErr("colony: " + platform::Render<std::string>(e, same, Path) + "\n");
  return 1;
}

int Answer(const std::string& utf8) {
  errno = 0;
  if (WriteOut(utf8)) return 0;
  return Fail(platform::Error{"Не удалось вывести ответ", "", OutputFailure()});
}

}  // namespace cli
