#pragma once
// Code page 1251 bytes of fixed texts, derived from their UTF-8 at compile
// time, so each text is written once, in UTF-8, and never as a second copy
// of hand-written escapes that could drift from it.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace platform {

template <std::size_t Capacity>
struct Cp1251Text {
  std::array<char, Capacity> bytes{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// ASCII and the Russian letters (А..я, Ё, ё) only: anything else makes the
// conversion fail to compile.
template <std::size_t N>
consteval Cp1251Text<N> ToCp1251(const char (&utf8)[N]) {
  Cp1251Text<N> out;
  for (std::size_t i = 0; i + 1 < N;) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.bytes[out.size++] = static_cast<char>(lead);
      ++i;
      continue;
    }
    if ((lead != 0xD0 && lead != 0xD1) || i + 2 >= N)
      throw std::logic_error("not a Russian letter");
    const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    unsigned byte = 0;
    if (code >= 0x410 && code <= 0x44F)
      byte = code - 0x410 + 0xC0;
    else if (code == 0x401)
      byte = 0xA8;  // Ё
    else if (code == 0x451)
      byte = 0xB8;  // ё
    else
      throw std::logic_error("not a Russian letter");
    out.bytes[out.size++] = static_cast<char>(byte);
    i += 2;
  }
  return out;
}

}  // namespace platform
