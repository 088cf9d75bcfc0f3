#pragma once
// The number syntax of the "Поиск" dialog, where the user types the number
// of a line of the glued colony, and the error a text outside it gives.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace colony {

// Leading spaces, one optional sign, then decimal digits, or hex digits
// after "$", "x" or "0x"; nothing after the digits; the value fits in 32
// bits (hex up to $FFFFFFFF, taken as its two's complement). nullopt when
// the text does not follow it.
std::optional<std::int32_t> ParseLineNumber(std::string_view text);

// "'<text>' is not a valid integer value": the error the dialog's text gives
// when ParseLineNumber refuses it. English, as the platform's conversion
// error always was; the error box adds the full stop.
std::string InvalidIntegerMessage(std::string_view text);

}  // namespace colony
