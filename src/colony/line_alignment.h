#pragma once
// Which lines of an old text are lines of a new text still, and which
// line each became: the glued colony is the old text, the modules as they
// are now the new one.
//
// Lines are compared whole, byte for byte. The alignment is a diff in the
// way of git's patience diff: lines that occur once in each text and keep
// their order anchor it, the stretches between anchors are aligned the
// same way, and a stretch without such lines by the shortest edit script
// (Myers), as long as that stays cheap. Then blocks that moved (a list
// reordered, lines cut and pasted elsewhere) are found again: a line that
// is left over once on each side, with the same bytes, is the same line,
// and so are the left-over lines beside it that agree with their
// counterparts. A line that occurs many times and moved away from every
// line that occurs once is not claimed: it stays unmatched rather than
// matched to a look-alike.
#include <cstdint>
#include <string_view>
#include <vector>

namespace colony {

inline constexpr std::int64_t kUnmatched = -1;

// For each old line, the index of the new line with its bytes that it is
// now, or kUnmatched: it was edited or deleted. No new line is given to two
// old ones.
std::vector<std::int64_t> AlignLines(const std::vector<std::string_view>& oldLines,
                                     const std::vector<std::string_view>& newLines);

// The same, with how sure each answer is.
struct Alignment {
  std::vector<std::int64_t> match;
  // An old line left unmatched in a stretch whose shortest edit script was
  // given up on: it was never compared, so nothing says it was edited.
  std::vector<bool> uncompared;
  // A matched old line whose text occurs more than once on a side, in a
  // run of lines matched in step (old i+d to new j+d) that holds no line
  // occurring once on each side: only look-alike lines pair it, and a
  // look-alike elsewhere may be the line it really is. With edgesAnchor, a
  // run that begins both texts or ends both is anchored by that edge (the
  // texts are one module then and now, which begins and ends where it did).
  std::vector<bool> lookAlike;
};
Alignment AlignLinesFully(const std::vector<std::string_view>& oldLines,
                          const std::vector<std::string_view>& newLines, bool edgesAnchor);

}  // namespace colony
