#pragma once
// The second stage of the line follow (locator.h): the line's fate judged
// from the difference found (follow_difference.h), reading nothing. The
// words for it are line_words.h's.
#include <string>
#include <vector>

#include "colony/follow_difference.h"
#include "colony/locator.h"

namespace colony::detail {

// What became of the line out holds (with its colony's path), given the
// difference found between that colony and modules: a difference of kind
// kNone, kEnded or kStretch. Without the glue's record (kStretch), a change
// is put to a module only when every difference lies inside it.
FollowedLine JudgeFate(const Difference& difference, const std::vector<std::string>& modules,
                       FollowedLine out);

}  // namespace colony::detail
