#pragma once
// The number syntax of the "Поиск" dialog, case by case: the unit test holds
// ParseLineNumber to these rows, and the fuzz target of the syntax starts its
// corpus from their texts.
#include <cstdint>
#include <optional>
#include <utility>

namespace colony {

inline constexpr std::pair<const char*, std::optional<std::int32_t>> kLineNumberCases[] = {
    {"12", 12},
    {"   12", 12},
    {"+12", 12},
    {"$C", 12},
    {"$c", 12},
    {"x1F", 31},
    {"X1f", 31},
    {"0x10", 16},
    {"0X10", 16},
    {"-$C", -12},
    {"0", 0},
    {"-7", -7},
    {"007", 7},
    {"2147483647", INT32_MAX},
    {"-2147483648", INT32_MIN},
    {"$7FFFFFFF", INT32_MAX},
    {"$FFFFFFFF", -1},
    {"$80000000", INT32_MIN},
    {"12 ", std::nullopt},
    {"12a", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"x", std::nullopt},
    {"+-1", std::nullopt},
    {"- 1", std::nullopt},
    {"\t12", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"$100000000", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"1e3", std::nullopt},
    {"$G", std::nullopt},
    {"0x$1", std::nullopt},
    {"1,000", std::nullopt},
};

}  // namespace colony
