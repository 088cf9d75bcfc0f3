#pragma once
// Turning the number of a line of the glued colony back into the module and
// the line it came from, and following that line to where it is now.
//
// A line is counted at its carriage return (byte 13): line N of the glued
// colony is the one ended by the N-th CR met walking the modules in list
// order, and its local number is the count of CRs met so far in its module.
// Line feeds are not looked at; a last line without a CR is not counted.
//
// The game reports lines of the colony it ran, and the glued colony on disk
// is exactly that until the next glue; the modules may have changed since.
// FollowLine holds the colony's lines against the modules' lines as they
// are now and answers where the line the game meant is now, or what became
// of it: inside its own module with the record its glue left
// (glue_record.h, recorded_follow.h), through the whole colony without one.
// The answers are data; line_words.h words them, once, for both front ends.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "colony/gluer.h"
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

// A change since the glue, as far as it is known: the glue's record tells
// modules added and removed, and the order, apart from modules changed;
// without it a module is named only when every difference lies in it.
struct Change {
  enum class Kind {
    kModuleChanged,   // file: the module
    kModuleAdded,     // file: the module, not glued
    kModuleRemoved,   // file: the module glued, not in the list now
    kListEmptied,     // file: the colony; the list is empty now
    kModulesChanged,  // no file: the modules changed, which of them is not known
    kOrderChanged,    // no file: the modules are listed in another order
  };
  Kind kind = Kind::kModuleChanged;
  std::string file;
  friend bool operator==(const Change&, const Change&) = default;
};

// What became of a line of the glued colony.
struct FollowedLine {
  enum class Fate {
    kNoLine,      // 0 or less: lines are numbered from 1; nothing was looked at
    kSame,        // its bytes are a line of a module still: now
    kEdited,      // the line itself changed since the glue: now is the line it became
    kDeleted,     // deleted from its module: now is the line that follows it there
    kGone,        // in no module of the project now
    kPastTheEnd,  // the colony has colonyLines lines, fewer than the line asked
    // No colony to follow the line in, or none that can be read (reason):
    // now is where the modules as they are count it, if anywhere.
    kNoColony,
    kColonyUnreadable,
    // The line could not be followed (too much changed to compare, or more
    // than is held in memory): now is where the count puts it, if anywhere.
    kNotFollowed,
  };
  // How a module's lines end, as the game sees them: it counts lines at CR.
  enum class Ends {
    kNone,  // no line end at all
    kCr,    // CR LF or CR alone: lines the game sees
    kLf,    // LF alone: no line the game sees
    kMixed,
  };
  // A module whose line ends are not what they were at the glue.
  struct LineEnds {
    std::string module;
    Ends then = Ends::kNone, now = Ends::kNone;
    bool lastLineOpen = false;  // its last line lost its line end
    friend bool operator==(const LineEnds&, const LineEnds&) = default;
  };
  Fate fate = Fate::kNoLine;
  std::int32_t line = 0;         // the line of the colony asked for
  std::string colony;            // the colony it was followed in
  std::string reason;            // kColonyUnreadable: why, UTF-8 (platform/reasons.h)
  std::int64_t colonyLines = 0;  // kPastTheEnd
  std::optional<Location> now;
  // now's number counted through the modules as they are: the line a
  // colony glued now would report for it.
  std::int64_t nowLine = 0;
  // Where the line was when the colony was glued, its module's line as an
  // editor counts them: known from the glue's record.
  std::optional<Location> then;
  // kDeleted: nothing of its module follows it now; now is the module's
  // last line (its first, when it has none).
  bool lastInModule = false;
  // kGone without the record: the line before it now, if any.
  std::optional<Location> before;
  // The first change since the glue, in the colony's order: what moved a
  // line found (kSame), a second cause beside the count (kPastTheEnd);
  // kEdited, kDeleted: its module; kGone: its module removed, when known.
  std::optional<Change> change;
  // Followed with the glue's record, inside the line's own module.
  bool recorded = false;
  // kSame: paired only through lines that look alike (Alignment::lookAlike).
  bool lookAlike = false;
  // The line's module is listed under another name now: the name it had.
  std::optional<std::string> renamedFrom;
  // The line's module ends its lines otherwise than at the glue.
  std::optional<LineEnds> lineEnds;

  // Found unchanged, at another number or in another place than before.
  bool Moved() const {
    return fate == Fate::kSame && (nowLine != line || (then && now && *then != *now));
  }
};

// Follows line of the colony at colonyPath into modules as they are now.
//
// While the colony's bytes up to the line are the modules' bytes (and,
// with the record, the modules lie where the glue put them), this is one
// pass over them, reading no further than the line (kSame, where the count
// puts it). Past a difference, with the glue's record the line is followed
// inside its own module (recorded_follow.h); without one, both rests are
// read on to their ends, once, side by side and aligned at their ends,
// which finds their common end; the lines are counted as they pass, and
// the bytes between the first difference and the common end are kept, then
// aligned (line_alignment.h). Errors: a module that cannot be opened or
// read, named, when it is needed.
struct FollowOptions {
  // Without a record: how far past the last difference seen the bytes are
  // kept as they are read; past that a later difference makes both rests
  // be read again, whole.
  std::uint64_t keptPast = 64 * 1024;
  // Without a record: the most bytes of each side held in memory to align;
  // past that the line is not followed (kNotFollowed). Well inside what a
  // 32-bit process has: the two texts, their lines and the alignment's
  // tables stay under 400 MiB.
  std::uint64_t mostHeld = 32 * 1024 * 1024;
  // Whether the glue's record is read (false: followed as without one).
  bool useRecord = true;
};

platform::Result<FollowedLine> FollowLine(const std::string& colonyPath,
                                          const std::vector<std::string>& modules,
                                          std::int32_t line, const FollowOptions& options = {});

}  // namespace colony
