/*
 * Reads the text in one pass with a single index: spaces, sign and base prefix move it forward,
 * and each character left must be a digit of the chosen base.
 */
#include "colony/line_number.h"

namespace colony {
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
    // Checked after each digit, so value never exceeds 0xFFFFFFFF before the next multiplication
    // and the 64-bit sum cannot overflow, however long the text.
    if (value > limit) return std::nullopt;
  }
  const auto bits = static_cast<std::uint32_t>(value);
  // Negated as unsigned, since the int32 minimum has no positive counterpart: "-2147483648" gives
  // bits 0x80000000, which negates to itself. "$FFFFFFFF" becomes -1.
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::string InvalidIntegerMessage(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid integer value";
}

}  // namespace colony
