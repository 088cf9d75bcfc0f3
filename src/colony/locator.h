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
// at the line it meant: the number was counted in the colony as it was
// glued, and the modules are counted as they are now.
struct StaleLine {
  enum class Cause {
    kNoColony,        // the glued colony is not there: nothing says when it was glued
    kListChanged,     // the module list is not the one the colony was glued from
    kProjectChanged,  // the project file was saved (or replaced) after gluing
    kModuleChanged,   // a module was changed (or replaced) after gluing
  };
  Cause cause;
  // The glued colony (kNoColony, kListChanged), the project, or the first
  // changed module in list order.
  std::string file;
  friend bool operator==(const StaleLine&, const StaleLine&) = default;
};

// What is known of the glued colony a line number was counted in.
struct GluedColony {
  std::string path;  // the glued colony file
  // The project file it was glued from; empty when there is none to look
  // at. A project newer than the colony may list other modules now.
  std::string project;
  // The module list of the glue that made the colony, when the caller saw
  // that glue itself (the window remembers its last one). Then it is what
  // counts, not the project file; nullopt: only the files' times can tell.
  std::optional<std::vector<std::string>> gluedModules;
};

struct LocatedLine {
  std::optional<Location> location;  // as Locate gives it
  std::optional<StaleLine> stale;    // nullopt: nothing says the line moved
};

// Locate, and whether its answer can be trusted. A colony that is not there
// comes first, then a list that is not the glued one (or a project file
// changed after gluing, when that list is not known), then the modules
// walked up to the match (later ones cannot move the line), compared by
// File::changed(): a module replaced by an older copy counts too. Their
// times are those taken when they were opened to be counted, so nothing is
// looked at twice.
platform::Result<LocatedLine> LocateGluedLine(const GluedColony& glued,
                                              const std::vector<std::string>& modules,
                                              std::int32_t line);

// The cause in words, in three pieces around the file: for "модуль B.txm
// изменён после склейки колонии", before is "модуль" and after "изменён
// после склейки колонии". UTF-8; after may be empty.
struct StaleWords {
  const char* before;
  const char* after;
};
StaleWords WordsFor(StaleLine::Cause cause);

// "<before> <file>[ <after>]", each piece through the converter its
// encoding needs (fromAnsi for the file).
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
  return out;
}

}  // namespace colony
