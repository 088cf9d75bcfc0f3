#include "colony/line_alignment.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace colony {
namespace {

using Index = std::int64_t;

// The shortest edit script is given up on beyond this many edits in one
// stretch, or this much work: a stretch so changed is left to the search
// for moved lines, which costs little whatever the size.
constexpr Index kMostEdits = 1024;
constexpr Index kMostSteps = 4 * 1024 * 1024;

struct Range {
  Index a0, a1, b0, b1;
};

class Aligner {
 public:
  Aligner(const std::vector<std::string_view>& oldLines,
          const std::vector<std::string_view>& newLines)
      : match_(oldLines.size(), kUnmatched),
        taken_(newLines.size(), false),
        uncompared_(oldLines.size(), false) {
    // Each distinct line once, as a small number: from here on lines are
    // compared as numbers.
    std::unordered_map<std::string_view, std::uint32_t> ids;
    ids.reserve(oldLines.size() + newLines.size());
    auto idOf = [&](std::string_view line) {
      return ids.try_emplace(line, static_cast<std::uint32_t>(ids.size())).first->second;
    };
    a_.reserve(oldLines.size());
    for (std::string_view line : oldLines) a_.push_back(idOf(line));
    b_.reserve(newLines.size());
    for (std::string_view line : newLines) b_.push_back(idOf(line));
    const std::size_t distinct = ids.size();
    stamp_.assign(distinct, 0);
    countA_.assign(distinct, 0);
    countB_.assign(distinct, 0);
    atB_.assign(distinct, 0);
  }

  std::vector<Index> Run() {
    std::vector<Range> work{{0, Size(a_), 0, Size(b_)}};
    while (!work.empty()) {
      Range r = work.back();
      work.pop_back();
      AlignRange(r, work);
    }
    FindMovedLines();
    return std::move(match_);
  }

  Alignment RunFully(bool edgesAnchor) {
    Alignment out;
    out.match = Run();
    match_ = out.match;  // Run hands its result on; the marks below read it
    out.uncompared.assign(match_.size(), false);
    for (std::size_t i = 0; i < match_.size(); ++i)
      out.uncompared[i] = uncompared_[i] && match_[i] == kUnmatched;
    out.lookAlike = LookAlikes(edgesAnchor);
    return out;
  }

 private:
  template <class V>
  static Index Size(const V& v) {
    return static_cast<Index>(v.size());
  }

  void Match(Index i, Index j) {
    match_[static_cast<std::size_t>(i)] = j;
    taken_[static_cast<std::size_t>(j)] = true;
  }

  std::uint32_t A(Index i) const { return a_[static_cast<std::size_t>(i)]; }
  std::uint32_t B(Index j) const { return b_[static_cast<std::size_t>(j)]; }

  // Counting per distinct line within one stretch: a new generation makes
  // every count zero without touching them all.
  void NewCount() {
    if (++generation_ == 0) {
      std::fill(stamp_.begin(), stamp_.end(), 0);
      generation_ = 1;
    }
  }
  void Touch(std::uint32_t id) {
    if (stamp_[id] != generation_) {
      stamp_[id] = generation_;
      countA_[id] = 0;
      countB_[id] = 0;
    }
  }

  void AlignRange(Range r, std::vector<Range>& work) {
    while (r.a0 < r.a1 && r.b0 < r.b1 && A(r.a0) == B(r.b0)) Match(r.a0++, r.b0++);
    while (r.a0 < r.a1 && r.b0 < r.b1 && A(r.a1 - 1) == B(r.b1 - 1)) Match(--r.a1, --r.b1);
    if (r.a0 == r.a1 || r.b0 == r.b1) return;

    Index common = 0;
    const std::vector<std::pair<Index, Index>> anchors = UniqueAnchors(r, common);
    if (anchors.empty()) {
      // Every line of one side not matched on the other is an edit: too
      // few lines in common, and no script is short enough to look for.
      if ((r.a1 - r.a0) + (r.b1 - r.b0) - 2 * common > kMostEdits || !ShortestEdits(r)) GiveUp(r);
      return;
    }
    Index a = r.a0, b = r.b0;
    for (const auto& [i, j] : anchors) {
      Match(i, j);
      work.push_back({a, i, b, j});
      a = i + 1;
      b = j + 1;
    }
    work.push_back({a, r.a1, b, r.b1});
  }

  // The lines that occur once in each side of the stretch, the longest
  // run of them in the same order on both sides; common: how many lines at
  // most the two sides can have in common.
  std::vector<std::pair<Index, Index>> UniqueAnchors(const Range& r, Index& common) {
    NewCount();
    for (Index i = r.a0; i < r.a1; ++i) {
      const std::uint32_t id = A(i);
      Touch(id);
      ++countA_[id];
    }
    for (Index j = r.b0; j < r.b1; ++j) {
      const std::uint32_t id = B(j);
      Touch(id);
      ++countB_[id];
      atB_[id] = j;
    }
    std::vector<std::pair<Index, Index>> pairs;
    common = 0;
    for (Index i = r.a0; i < r.a1; ++i) {
      const std::uint32_t id = A(i);
      if (countA_[id] == 1 && countB_[id] == 1) pairs.emplace_back(i, atB_[id]);
      // Once per distinct line: its count on this side is then spent.
      if (countA_[id] > 0 && countB_[id] > 0) {
        common += std::min(countA_[id], countB_[id]);
        countA_[id] = 0;
      }
    }
    return LongestIncreasing(pairs);
  }

  // pairs in the order of their first; the longest subsequence whose
  // seconds increase too (patience sorting).
  static std::vector<std::pair<Index, Index>> LongestIncreasing(
      const std::vector<std::pair<Index, Index>>& pairs) {
    std::vector<std::size_t> tails;  // per length, the pair ending the best run so far
    std::vector<std::size_t> before(pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      const auto at =
          std::lower_bound(tails.begin(), tails.end(), pairs[p].second,
                           [&](std::size_t t, Index second) { return pairs[t].second < second; });
      before[p] = at == tails.begin() ? pairs.size() : *(at - 1);
      if (at == tails.end()) {
        tails.push_back(p);
      } else {
        *at = p;
      }
    }
    std::vector<std::pair<Index, Index>> run;
    for (std::size_t p = tails.empty() ? pairs.size() : tails.back(); p < pairs.size();
         p = before[p])
      run.push_back(pairs[p]);
    std::reverse(run.begin(), run.end());
    return run;
  }

  // Myers' greedy shortest edit script over the stretch, its path traced
  // back through the furthest points kept per number of edits; the lines
  // its diagonals pass are matched. Given up (nothing matched, false) when
  // it would take too many edits or steps.
  bool ShortestEdits(const Range& r) {
    const Index n = r.a1 - r.a0, m = r.b1 - r.b0;
    const Index most = std::min(n + m, kMostEdits);
    const Index offset = most + 1;
    std::vector<Index> v(static_cast<std::size_t>(2 * offset + 1), 0);
    auto at = [&](Index diagonal) -> Index& {
      return v[static_cast<std::size_t>(diagonal + offset)];
    };
    // trace[d]: the furthest x on each diagonal -d..d after d edits.
    std::vector<std::vector<Index>> trace;
    Index steps = 0;
    for (Index d = 0; d <= most; ++d) {
      for (Index k = -d; k <= d; k += 2) {
        Index x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
        Index y = x - k;
        const Index from = x;
        while (x < n && y < m && A(r.a0 + x) == B(r.b0 + y)) {
          ++x;
          ++y;
        }
        at(k) = x;
        steps += 1 + (x - from);
        if (x >= n && y >= m) {
          Keep(trace, v, offset, d);
          TraceBack(r, trace);
          return true;
        }
      }
      if (steps > kMostSteps) return false;
      Keep(trace, v, offset, d);
    }
    return false;
  }

  // A stretch left unaligned: its old lines were never compared.
  void GiveUp(const Range& r) {
    for (Index i = r.a0; i < r.a1; ++i) uncompared_[static_cast<std::size_t>(i)] = true;
  }

  // Matched lines paired only through look-alikes (Alignment::lookAlike).
  std::vector<bool> LookAlikes(bool edgesAnchor) {
    NewCount();
    for (Index i = 0; i < Size(a_); ++i) {
      Touch(A(i));
      ++countA_[A(i)];
    }
    for (Index j = 0; j < Size(b_); ++j) {
      Touch(B(j));
      ++countB_[B(j)];
    }
    auto unique = [&](Index i) { return countA_[A(i)] == 1 && countB_[A(i)] == 1; };
    std::vector<bool> out(match_.size(), false);
    Index i = 0;
    while (i < Size(a_)) {
      if (match_[static_cast<std::size_t>(i)] == kUnmatched) {
        ++i;
        continue;
      }
      // The run in step from i.
      Index end = i + 1;
      while (end < Size(a_) && match_[static_cast<std::size_t>(end)] != kUnmatched &&
             match_[static_cast<std::size_t>(end)] == match_[static_cast<std::size_t>(end - 1)] + 1)
        ++end;
      const Index first = match_[static_cast<std::size_t>(i)];
      const Index last = match_[static_cast<std::size_t>(end - 1)];
      bool anchored =
          edgesAnchor && ((i == 0 && first == 0) || (end == Size(a_) && last == Size(b_) - 1));
      for (Index k = i; k < end && !anchored; ++k) anchored = unique(k);
      if (!anchored)
        for (Index k = i; k < end; ++k) out[static_cast<std::size_t>(k)] = !unique(k);
      i = end;
    }
    return out;
  }

  // The furthest points on diagonals -d..d, kept for the trace back.
  static void Keep(std::vector<std::vector<Index>>& trace, const std::vector<Index>& v,
                   Index offset, Index d) {
    trace.emplace_back(v.begin() + static_cast<std::ptrdiff_t>(offset - d),
                       v.begin() + static_cast<std::ptrdiff_t>(offset + d + 1));
  }

  void TraceBack(const Range& r, const std::vector<std::vector<Index>>& trace) {
    Index x = r.a1 - r.a0, y = r.b1 - r.b0;
    for (Index d = Size(trace) - 1; d > 0; --d) {
      const std::vector<Index>& before = trace[static_cast<std::size_t>(d - 1)];
      const auto at = [&](Index diagonal) {
        return before[static_cast<std::size_t>(diagonal + d - 1)];
      };
      const Index k = x - y;
      const Index pk = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
      const Index px = at(pk), py = px - pk;
      // The diagonal that followed the d-th edit.
      while (x > px && y > py) {
        --x;
        --y;
        Match(r.a0 + x, r.b0 + y);
      }
      x = px;
      y = py;
    }
    while (x > 0 && y > 0) {
      --x;
      --y;
      Match(r.a0 + x, r.b0 + y);
    }
  }

  // Lines left over on both sides, once each with the same bytes, are the
  // same line moved; the left-over lines on either side of such a pair
  // that agree with their counterparts moved with it.
  void FindMovedLines() {
    NewCount();
    for (Index i = 0; i < Size(a_); ++i) {
      if (match_[static_cast<std::size_t>(i)] != kUnmatched) continue;
      const std::uint32_t id = A(i);
      Touch(id);
      ++countA_[id];
    }
    for (Index j = 0; j < Size(b_); ++j) {
      if (taken_[static_cast<std::size_t>(j)]) continue;
      const std::uint32_t id = B(j);
      Touch(id);
      ++countB_[id];
      atB_[id] = j;
    }
    auto free = [&](Index i, Index j) {
      return i >= 0 && j >= 0 && i < Size(a_) && j < Size(b_) &&
             match_[static_cast<std::size_t>(i)] == kUnmatched &&
             !taken_[static_cast<std::size_t>(j)] && A(i) == B(j);
    };
    for (Index i = 0; i < Size(a_); ++i) {
      if (match_[static_cast<std::size_t>(i)] != kUnmatched) continue;
      const std::uint32_t id = A(i);
      if (stamp_[id] != generation_ || countA_[id] != 1 || countB_[id] != 1) continue;
      const Index j = atB_[id];
      if (!free(i, j)) continue;
      Match(i, j);
      for (Index k = 1; free(i - k, j - k); ++k) Match(i - k, j - k);
      for (Index k = 1; free(i + k, j + k); ++k) Match(i + k, j + k);
    }
  }

  std::vector<std::uint32_t> a_, b_;
  std::vector<Index> match_;
  std::vector<bool> taken_;
  std::vector<bool> uncompared_;
  std::uint32_t generation_ = 0;
  std::vector<std::uint32_t> stamp_, countA_, countB_;
  std::vector<Index> atB_;
};

}  // namespace

std::vector<std::int64_t> AlignLines(const std::vector<std::string_view>& oldLines,
                                     const std::vector<std::string_view>& newLines) {
  return Aligner(oldLines, newLines).Run();
}

Alignment AlignLinesFully(const std::vector<std::string_view>& oldLines,
                          const std::vector<std::string_view>& newLines, bool edgesAnchor) {
  return Aligner(oldLines, newLines).RunFully(edgesAnchor);
}

}  // namespace colony
