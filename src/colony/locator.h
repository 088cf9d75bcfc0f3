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
    kNoColony,       // the glued colony is not there: nothing says when it was glued
    kModuleChanged,  // a module was changed after the colony was glued
  };
  Cause cause;
  std::string file;  // the glued colony, or the first such module in list order
  friend bool operator==(const StaleLine&, const StaleLine&) = default;
};

struct LocatedLine {
  std::optional<Location> location;  // as Locate gives it
  std::optional<StaleLine> stale;    // nullopt: nothing says the line moved
};

// Locate, and whether its answer can be trusted. Only the modules walked up
// to the match are compared with the glued colony (later ones cannot move
// the line); their times are those taken when they were opened to be
// counted, so nothing is looked at twice.
platform::Result<LocatedLine> LocateGluedLine(const std::string& gluedPath,
                                              const std::vector<std::string>& modules,
                                              std::int32_t line);

}  // namespace colony
