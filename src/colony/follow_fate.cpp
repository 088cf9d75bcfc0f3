#include "colony/follow_fate.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "colony/line_alignment.h"

namespace colony::detail {
namespace {

// Judges one line's fate from the stretch that differs: where each line
// now is, counted through the modules as they are, and what changed.
class Judge {
 public:
  Judge(const Difference& difference, const std::vector<std::string>& modules, FollowedLine out)
      : d_(difference), modules_(modules), out_(std::move(out)) {}

  FollowedLine Fate() {
    using Kind = Difference::Kind;
    if (d_.kind == Kind::kNone) {
      out_.fate = FollowedLine::Fate::kSame;
      out_.now = Location{modules_[d_.module], static_cast<std::int32_t>(d_.local)};
      out_.nowLine = out_.line;
      return out_;
    }
    if (d_.kind == Kind::kEnded) {
      out_.fate = FollowedLine::Fate::kPastTheEnd;
      out_.colonyLines = d_.crs;
      return out_;
    }
    return Answer();
  }

 private:
  // Where a line counted through the modules as they are now lies.
  Location NewPlace(std::int64_t line) const {
    const auto through = std::lower_bound(d_.crsThrough.begin(), d_.crsThrough.end(), line);
    const std::size_t module = static_cast<std::size_t>(through - d_.crsThrough.begin());
    const std::int64_t before = module == 0 ? 0 : d_.crsThrough[module - 1];
    return Location{modules_[module], static_cast<std::int32_t>(line - before)};
  }

  // The module of the list now a middle line of the new side is in: the
  // one that holds its last byte.
  std::size_t NewModuleOf(std::size_t element) const {
    const std::string_view line = d_.newLines[element];
    const std::size_t last =
        static_cast<std::size_t>(line.data() - d_.newer.view().data()) + line.size() - 1;
    return d_.differsIn +
           static_cast<std::size_t>(std::upper_bound(d_.restEnds.begin(), d_.restEnds.end(), last) -
                                    d_.restEnds.begin());
  }

  // The number of a middle line of the new side, counted through the
  // modules now.
  std::int64_t NewLineOf(std::size_t element) const {
    return d_.crs + static_cast<std::int64_t>(element) + 1;
  }

  // What changed, as far as the colony alone tells: a module only when
  // every difference lies inside it (new lines, and the places of lines
  // gone, between two lines of it); else no module is named: a list
  // reordered, a module removed or emptied look alike from here.
  Change KnownChange() const {
    if (modules_.empty()) return {Change::Kind::kListEmptied, out_.colony};
    constexpr std::size_t kEdge = static_cast<std::size_t>(-1);
    std::optional<std::size_t> in;
    bool named = true;
    auto inside = [&](std::size_t module) {
      if (module == kEdge || (in && *in != module)) named = false;
      in = module;
    };
    // The new lines that are no old line; lines out of their order are a
    // move, which the colony cannot put to one module.
    std::int64_t lastOld = -1;
    for (std::size_t j = 0; j < d_.newLines.size() && named; ++j) {
      const std::int64_t o = d_.newMatched[j];
      if (o == kUnmatched) inside(NewModuleOf(j));
      if (o != kUnmatched && o < lastOld) named = false;
      if (o != kUnmatched) lastOld = std::max(lastOld, o);
    }
    // The old lines gone, a run at a time: between which lines now.
    std::vector<std::size_t> unmatchedBefore(d_.newLines.size() + 1, 0);
    for (std::size_t j = 0; j < d_.newLines.size(); ++j)
      unmatchedBefore[j + 1] = unmatchedBefore[j] + (d_.newMatched[j] == kUnmatched ? 1 : 0);
    std::int64_t np = -1;  // the new line of the last old line matched
    for (std::size_t o = 0; o < d_.oldLines.size() && named;) {
      if (d_.match[o] != kUnmatched) {
        np = d_.match[o++];
        continue;
      }
      std::size_t q = o + 1;
      while (q < d_.oldLines.size() && d_.match[q] == kUnmatched) ++q;
      const std::int64_t nq =
          q < d_.oldLines.size() ? d_.match[q] : static_cast<std::int64_t>(d_.newLines.size());
      o = q;
      // Replaced by new lines: put to their module above.
      if (np + 1 < nq && unmatchedBefore[static_cast<std::size_t>(nq)] >
                             unmatchedBefore[static_cast<std::size_t>(np + 1)])
        continue;
      // (Past the stretch's edges lie lines paired by their place alone,
      // which may be look-alikes of another module's: no neighbours.)
      const std::size_t before = np >= 0 ? NewModuleOf(static_cast<std::size_t>(np)) : kEdge;
      const std::size_t after =
          q < d_.oldLines.size() ? NewModuleOf(static_cast<std::size_t>(nq)) : kEdge;
      inside(before == after ? before : kEdge);
    }
    if (named && in && *in < modules_.size()) return {Change::Kind::kModuleChanged, modules_[*in]};
    return {Change::Kind::kModulesChanged, ""};
  }

  // A change before the line's place: none when every middle line is the
  // next line of the colony.
  std::optional<Change> FirstChange() const {
    std::size_t expected = 0;
    for (std::size_t j = 0; j < d_.newLines.size(); ++j) {
      if (d_.newMatched[j] != static_cast<std::int64_t>(expected)) return KnownChange();
      ++expected;
    }
    if (expected < d_.oldLines.size()) return KnownChange();
    return std::nullopt;
  }

  FollowedLine Answer() {
    if (out_.line > d_.colonyLines) {
      out_.fate = FollowedLine::Fate::kPastTheEnd;
      out_.colonyLines = d_.colonyLines;
      out_.change = FirstChange();
      return out_;
    }
    const std::int64_t k = out_.line - d_.crs;  // 1 or more: the walk stopped before the line
    if (k > d_.oldMiddleCrs) {
      // In the common end.
      return Same(d_.crs + d_.newMiddleCrs + (k - d_.oldMiddleCrs));
    }
    const std::size_t element = static_cast<std::size_t>(k - 1);
    if (d_.match[element] != kUnmatched) {
      out_.lookAlike = d_.lookAlike[element];
      return Same(NewLineOf(static_cast<std::size_t>(d_.match[element])));
    }
    // Never compared: the count puts it where it is now, if anywhere.
    if (d_.uncompared[element]) {
      out_.fate = FollowedLine::Fate::kNotFollowed;
      if (out_.line <= d_.modulesLines) {
        out_.nowLine = out_.line;
        out_.now = NewPlace(out_.line);
      }
      out_.change = FirstChange();
      return out_;
    }
    return Unmatched(element);
  }

  FollowedLine Same(std::int64_t line) {
    out_.fate = FollowedLine::Fate::kSame;
    out_.nowLine = line;
    out_.now = NewPlace(line);
    out_.change = FirstChange();
    return out_;
  }

  FollowedLine Placed(FollowedLine::Fate fate, std::int64_t line) {
    out_.fate = fate;
    out_.nowLine = line;
    out_.now = NewPlace(line);
    out_.change = Change{Change::Kind::kModuleChanged, out_.now->module};
    return out_;
  }

  // A line of the colony that is no line of the modules now: edited, when
  // a new line takes its place between the same neighbours; else deleted,
  // and the line after it is where it was.
  FollowedLine Unmatched(std::size_t element) {
    // Its nearest neighbours that are lines still, and where they are: the
    // walked lines before the middle, the common end after it.
    std::int64_t p = static_cast<std::int64_t>(element) - 1;
    while (p >= 0 && d_.match[static_cast<std::size_t>(p)] == kUnmatched) --p;
    std::size_t q = element + 1;
    while (q < d_.oldLines.size() && d_.match[q] == kUnmatched) ++q;
    const std::int64_t np = p >= 0 ? d_.match[static_cast<std::size_t>(p)] : -1;
    const std::int64_t nq =
        q < d_.oldLines.size() ? d_.match[q] : static_cast<std::int64_t>(d_.newLines.size());

    std::optional<std::int64_t> edited;
    if (np < nq) {
      std::vector<std::size_t> free;
      for (std::int64_t j = np + 1; j < nq; ++j)
        if (d_.newMatched[static_cast<std::size_t>(j)] == kUnmatched)
          free.push_back(static_cast<std::size_t>(j));
      const std::size_t nth = static_cast<std::size_t>(static_cast<std::int64_t>(element) - p - 1);
      if (nth < free.size() && d_.newLines[free[nth]].back() == '\r') edited = NewLineOf(free[nth]);
    }
    // The line after it now, and the one before it, if there are such.
    const std::int64_t lines = d_.modulesLines;
    std::optional<std::int64_t> after =
        nq < static_cast<std::int64_t>(d_.newLines.size())
            ? std::optional<std::int64_t>(NewLineOf(static_cast<std::size_t>(nq)))
            : std::optional<std::int64_t>(d_.crs + d_.newMiddleCrs + 1);
    if (*after > lines) after.reset();
    std::optional<std::int64_t> before =
        np >= 0 ? std::optional<std::int64_t>(NewLineOf(static_cast<std::size_t>(np)))
                : std::optional<std::int64_t>(d_.crs);
    if (*before < 1) before.reset();

    if (edited) return Placed(FollowedLine::Fate::kEdited, *edited);
    if (after && before && ModuleIndexOf(*after) == ModuleIndexOf(*before))
      return Placed(FollowedLine::Fate::kDeleted, *after);
    // At a module's edge, or the text's: deleted from the end of the module
    // before, from the start of the one after, or with a module removed;
    // nothing tells which.
    out_.fate = FollowedLine::Fate::kGone;
    if (before) out_.before = NewPlace(*before);
    return out_;
  }

  std::size_t ModuleIndexOf(std::int64_t line) const {
    return static_cast<std::size_t>(
        std::lower_bound(d_.crsThrough.begin(), d_.crsThrough.end(), line) - d_.crsThrough.begin());
  }

  const Difference& d_;
  const std::vector<std::string>& modules_;
  FollowedLine out_;
};

}  // namespace

FollowedLine JudgeFate(const Difference& difference, const std::vector<std::string>& modules,
                       FollowedLine out) {
  return Judge(difference, modules, std::move(out)).Fate();
}

}  // namespace colony::detail
