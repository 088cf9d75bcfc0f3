#pragma once
// The first stage of the line follow (locator.h): where the colony and the
// modules as they are now differ, up to the line asked, as a plain value.
// The walk while the bytes agree; past the first byte that differs, both
// rests streamed side by side to find their common end (or read whole
// again when what was kept does not reach); the lines between the common
// start and the common end aligned. follow_fate.h judges the line's fate
// from it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "colony/follow_reader.h"
#include "colony/glue_record.h"
#include "colony/locator.h"
#include "platform/error.h"

namespace colony::detail {

struct Difference {
  enum class Kind {
    // The bytes agree up to the line: it is the module-th module's
    // local-th line.
    kNone,
    // The bytes agree, and the colony and the modules end together before
    // the line: the colony has crs lines.
    kEnded,
    // With the glue's record: the bytes differ before the line, or the
    // modules no longer lie where the glue put them. The line is followed
    // inside its own module (recorded_follow.h).
    kPlaces,
    // The colony cannot be read (reason).
    kColonyUnreadable,
    // More differs than is held in memory (FollowOptions::mostHeld).
    kTooMuch,
    // The bytes differ: the stretch between the common start and the
    // common end, aligned.
    kStretch,
  };
  Kind kind = Kind::kNone;
  std::string reason;

  // kNone: where the line is.
  std::size_t module = 0;
  std::int64_t local = 0;

  // The CRs walked through while the bytes agreed.
  std::int64_t crs = 0;

  // kStretch. The module of the first byte that differs (the list's size:
  // past its end); the CRs through each module as the modules are now;
  // both rests from the first difference (as far as needed), and where
  // each module's rest ends in newer.
  std::size_t differsIn = 0;
  std::vector<std::int64_t> crsThrough;
  Bytes older, newer;
  std::vector<std::size_t> restEnds;
  // The lines between the common start and the common end (views into
  // older and newer), and the CRs among them.
  std::vector<std::string_view> oldLines, newLines;
  std::int64_t oldMiddleCrs = 0, newMiddleCrs = 0;
  // The lines of the modules now, and of the colony.
  std::int64_t modulesLines = 0, colonyLines = 0;
  // The alignment (line_alignment.h): each old line's new line, or
  // kUnmatched; each new line's old line; old lines never compared, and
  // those paired only through look-alike lines.
  std::vector<std::int64_t> match, newMatched;
  std::vector<bool> uncompared, lookAlike;
};

// Compares colony, read from its start, with modules up to line (1 or
// more). With the record (nullptr: none), a difference before the line, or
// modules no longer where it put them, stops the comparison (kPlaces).
// Errors: a module that cannot be opened or read, named, when it is needed.
platform::Result<Difference> FindDifference(ColonyReader& colony,
                                            const std::vector<std::string>& modules,
                                            std::int32_t line, const GlueRecord* record,
                                            const FollowOptions& options);

}  // namespace colony::detail
