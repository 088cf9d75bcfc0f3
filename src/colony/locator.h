#pragma once
// Turning the number of a line of the glued colony back into the module and
// the line it came from.
//
// A line is counted at its carriage return (byte 13): line N of the glued
// colony is the one ended by the N-th CR met walking the modules in list
// order, and its local number is the count of CRs met so far in its module.
// Line feeds are not looked at; a last line without a CR is not counted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace colony {

struct Location {
  std::string module;
  std::int32_t line = 0;
  friend bool operator==(const Location&, const Location&) = default;
};

// Walks the modules in order, each whole, until the line-th CR. nullopt
// when line is 0 or less or beyond the last counted line. A module that
// cannot be opened or read before the match is an error naming it: the
// glued colony could not have been made without it.
platform::Result<std::optional<Location>> Locate(const std::vector<std::string>& modules,
                                                 std::int32_t line);

// Why a line number the game gave for the glued colony may no longer point
// at the line it meant. The number was counted in the colony's bytes; the
// modules are counted as they are now. The glued colony is always the
// modules' whole bytes in list order, so the number still means the line
// the modules give exactly when the colony's bytes up to that line are the
// listed modules' bytes up to it: that is what is compared, not times.
struct StaleLine {
  enum class Cause {
    kNoColony,          // the glued colony is not there: nothing to compare with
    kColonyUnreadable,  // the glued colony cannot be read: nothing to compare with
    kModuleChanged,     // a module's bytes are not the colony's at its place
    kOtherModules,      // the list is empty, the colony is not
  };
  Cause cause;
  // The first module in list order whose bytes differ (kModuleChanged),
  // else the glued colony.
  std::string file;
  // kColonyUnreadable: why, UTF-8 (platform/reasons.h); otherwise empty.
  std::string reason;
  friend bool operator==(const StaleLine&, const StaleLine&) = default;
};

struct LocatedLine {
  std::optional<Location> location;  // as Locate gives it
  std::optional<StaleLine> stale;    // nullopt: the colony's bytes are the modules'
  // Nothing found and nothing stale: the colony's count of lines (CRs),
  // fewer than the line asked for. Otherwise 0.
  std::int32_t colonyLines = 0;
};

// Locate in the colony glued at colonyPath, and whether its answer can be
// trusted. The colony is read beside the modules as they are walked, once,
// up to the match: a module whose bytes differ from the colony's at its
// place, or where the colony ends first, is the first module that changed
// (a reordered list and a module re-pointed or replaced by another file
// differ too; a change after the matched line does not count). When
// nothing is found, the whole colony is compared: one that goes on past
// the last module's bytes is stale too, the last module named. A colony
// that is not there, or cannot be read, is stale and named; then the
// modules are counted all the same. Errors as Locate's. Line 0 or less:
// nothing found, nothing stale, no file opened.
platform::Result<LocatedLine> LocateGluedLine(const std::string& colonyPath,
                                              const std::vector<std::string>& modules,
                                              std::int32_t line);

// "1 строка", "2 строки", "5 строк", "21 строка": count with the noun in
// the form Russian gives it after that number. UTF-8.
std::string LinesInWords(std::int64_t count);

// The cause in words, in three pieces around the file: for "модуль B.txm
// изменён после склейки", before is "модуль" and after "изменён после
// склейки". UTF-8; after may be empty.
struct StaleWords {
  const char* before;
  const char* after;
};
StaleWords WordsFor(StaleLine::Cause cause);

// "<before> <file>[ <after>][ (<reason>)]", each piece through the
// converter its encoding needs (fromAnsi for the file).
template <class Text, class FromUtf8, class FromAnsi>
Text DescribeStale(const StaleLine& stale, FromUtf8 fromUtf8, FromAnsi fromAnsi) {
  const StaleWords words = WordsFor(stale.cause);
  Text out = fromUtf8(words.before);
  out += fromUtf8(" ");
  out += fromAnsi(stale.file);
  if (*words.after) {
    out += fromUtf8(" ");
    out += fromUtf8(words.after);
  }
  if (!stale.reason.empty()) {
    out += fromUtf8(" (");
    out += fromUtf8(stale.reason);
    out += fromUtf8(")");
  }
  return out;
}

// Why line (1 or more) was not found, as both front ends say it: "Строка 9
// не найдена: в колонии 8 строк" when the colony is the modules' bytes,
// else the stale cause in its place: "Строка 9 не найдена: модуль B.txm
// изменён после склейки".
template <class Text, class FromUtf8, class FromAnsi>
Text DescribeNotFound(std::int32_t line, const LocatedLine& located, FromUtf8 fromUtf8,
                      FromAnsi fromAnsi) {
  Text out = fromUtf8("Строка " + std::to_string(line) + " не найдена: ");
  if (located.stale) {
    out += DescribeStale<Text>(*located.stale, fromUtf8, fromAnsi);
  } else {
    out += fromUtf8("в колонии " + LinesInWords(located.colonyLines));
  }
  return out;
}

}  // namespace colony
