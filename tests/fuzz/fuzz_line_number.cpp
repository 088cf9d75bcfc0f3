// Holds ParseLineNumber to an oracle written here from the rules its header
// states, as a plain walk over the characters that shares nothing with it:
// on every text the two agree whether it is a number and on its value.
//
// `fuzz_line_number --write-seeds=DIR` writes the texts of the unit test's
// table into DIR, one file each, and ends: the corpus starts from them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../unit/line_number_cases.h"
#include "seeds.h"
#include "colony/line_number.h"

namespace {

// The rules: leading spaces, one optional sign, then decimal digits, or hex
// digits after "$", "x" or "0x" (either case); nothing after the digits.
// Decimal: the value with its sign lies in the 32-bit signed range. Hex: the
// digits give at most $FFFFFFFF, a 32-bit pattern read as two's complement,
// and a minus negates that, modulo 2^32 (-$80000000 stays -2^31).
std::optional<std::int32_t> Oracle(std::string_view text) {
  enum class At {
    kLead,       // only spaces so far: a space, a sign, a prefix or a digit may come
    kSigned,     // after the sign: a prefix or a digit
    kZero,       // a lone "0" after any spaces and sign: "0x" or a decimal number
    kHexPrefix,  // after "$", "x" or "0x": a hex digit must come
    kHex,        // in hex digits
    kDecimal,    // in decimal digits
  };
  At at = At::kLead;
  bool minus = false;
  // The digits' value; past 2^33 it only needs to stay too big.
  std::uint64_t value = 0;
  const std::uint64_t tooBig = std::uint64_t{1} << 33;
  for (const char c : text) {
    const bool decimal = c >= '0' && c <= '9';
    const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    const bool prefix = c == '$' || c == 'x' || c == 'X';
    switch (at) {
      case At::kLead:
        if (c == ' ') continue;
        if (c == '+' || c == '-') {
          minus = c == '-';
          at = At::kSigned;
          continue;
        }
        [[fallthrough]];
      case At::kSigned:
        if (prefix) {
          at = At::kHexPrefix;
        } else if (c == '0') {
          at = At::kZero;
        } else if (decimal) {
          value = static_cast<std::uint64_t>(c - '0');
          at = At::kDecimal;
        } else {
          return std::nullopt;
        }
        continue;
      case At::kZero:
        if (c == 'x' || c == 'X') {
          at = At::kHexPrefix;
          continue;
        }
        at = At::kDecimal;  // the "0" was the first decimal digit
        [[fallthrough]];
      case At::kDecimal:
        if (!decimal) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        break;
      case At::kHexPrefix: at = At::kHex; [[fallthrough]];
      case At::kHex:
        if (decimal) {
          value = value * 16 + static_cast<std::uint64_t>(c - '0');
        } else if (hexLetter) {
          value = value * 16 + static_cast<std::uint64_t>((c | 0x20) - 'a' + 10);
        } else {
          return std::nullopt;
        }
        break;
    }
    if (value > tooBig) value = tooBig;
  }

  const std::int64_t twoTo31 = std::int64_t{1} << 31;
  const std::int64_t twoTo32 = std::int64_t{1} << 32;
  const auto v = static_cast<std::int64_t>(value);
  switch (at) {
    case At::kZero: return 0;
    case At::kDecimal: {
      const std::int64_t signedValue = minus ? -v : v;
      if (signedValue < -twoTo31 || signedValue > twoTo31 - 1) return std::nullopt;
      return static_cast<std::int32_t>(signedValue);
    }
    case At::kHex: {
      if (v > twoTo32 - 1) return std::nullopt;
      std::int64_t pattern = v >= twoTo31 ? v - twoTo32 : v;
      if (minus) pattern = -pattern;
      if (pattern > twoTo31 - 1) pattern -= twoTo32;
      return static_cast<std::int32_t>(pattern);
    }
    default: return std::nullopt;  // no digit came
  }
}

[[noreturn]] void Fail(std::string_view text, const char* what, std::optional<std::int32_t> got,
                       std::optional<std::int32_t> oracle) {
  std::fprintf(stderr,
               "fuzz_line_number: '%.*s' (%zu bytes): %s: ParseLineNumber %s%ld, oracle %s%ld\n",
               static_cast<int>(text.size()), text.data(), text.size(), what, got ? "" : "refuses ",
               got ? static_cast<long>(*got) : 0L, oracle ? "" : "refuses ",
               oracle ? static_cast<long>(*oracle) : 0L);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::vector<std::string_view> texts;
  for (const auto& row : colony::kLineNumberCases) texts.push_back(row.first);
  fuzz::WriteSeedsIfAsked(*argc, *argv, "fuzz_line_number", texts);
  // The table itself first: the oracle must hold its rows as the unit test
  // holds the parser to them, or a fault found is the oracle's.
  for (const auto& [text, value] : colony::kLineNumberCases)
    if (Oracle(text) != value)
      Fail(text, "the oracle breaks the unit test's table", value, Oracle(text));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> got = colony::ParseLineNumber(text);
  const std::optional<std::int32_t> expected = Oracle(text);
  if (got.has_value() != expected.has_value())
    Fail(text, got ? "taken, but not a number by the rules" : "refused, but a number by the rules",
         got, expected);
  if (got && *got != *expected) Fail(text, "another value", got, expected);
  return 0;
}
