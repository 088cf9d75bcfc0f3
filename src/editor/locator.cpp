#include "editor/locator.h"

#include <cstring>

#include "build/game_command.h"
#include "platform/file.h"

namespace editor {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> ParseLineNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return std::nullopt;  // no digits at all

  const unsigned base = hex ? 16 : 10;
  // Decimal: the int32 range; hex: any 32-bit pattern, read as int32.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0 || static_cast<unsigned>(d) >= base) return std::nullopt;
    value = value * base + static_cast<unsigned>(d);
    if (value > limit) return std::nullopt;
  }
  const auto bits = static_cast<std::uint32_t>(value);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::string InvalidIntegerMessage(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid integer value";
}

platform::Result<std::optional<Location>> Locate(const std::vector<std::string>& modules,
                                                 std::int32_t line) {
  using Found = std::optional<Location>;
  if (line <= 0) return Found{};
  char* const buffer = platform::IoBuffer();
  std::int64_t total = 0;
  for (const auto& module : modules) {
    auto in = platform::File::OpenRead(module);
    if (!in) {
      auto e = in.error();
      e.what = "Не удалось прочитать модуль";
      return e;
    }
    std::int32_t local = 0;
    for (;;) {
      auto n = in->Read(buffer, platform::kIoBufferBytes);
      if (!n) return platform::Error{"Не удалось прочитать модуль", module, n.error().reason};
      if (*n == 0) break;
      const char* p = buffer;
      const char* end = p + *n;
      while ((p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))))) {
        ++p;
        ++local;
        if (++total == line) return Found{Location{module, local}};
      }
    }
  }
  return Found{};
}

platform::Result<std::string> EditorParametersAtLine(const std::string& module, std::int32_t line) {
  auto quoted = build::QuoteArgument(module);
  if (!quoted) return quoted.error();
  return "/e" + std::to_string(line) + " " + *quoted;
}

platform::Result<std::string> EditorParameters(const std::string& module) {
  auto quoted = build::QuoteArgument(module);
  if (!quoted) return quoted.error();
  return "/e " + *quoted;
}

}  // namespace editor
