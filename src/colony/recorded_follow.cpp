#include "colony/recorded_follow.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "colony/line_alignment.h"
#include "project/module_file.h"

namespace colony::detail {
namespace {

using Ends = FollowedLine::Ends;

// The CRs in bytes, eight bytes at a time: each byte that is a CR becomes
// 0x80 in a word (and no other does), and the word's set bits are counted.
std::int64_t CountCrs(std::string_view bytes) {
  constexpr std::uint64_t kCrs = 0x0D0D0D0D0D0D0D0Dull, kLow = 0x7F7F7F7F7F7F7F7Full;
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  std::int64_t count = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t x = word ^ kCrs;  // a CR is a zero byte now
    count += std::popcount(~(((x & kLow) + kLow) | x | kLow));
  }
  for (; n > 0; ++p, --n) count += *p == '\r';
  return count;
}

// A line as an editor shows it: its text without its end, whichever end it
// has (CR LF, CR or LF). cr: ended by a CR, so a line the game counts too.
struct TextLine {
  std::string_view text;
  bool cr = false;
  bool ended = false;
};

std::vector<TextLine> SplitAnyEnds(std::string_view bytes) {
  std::vector<TextLine> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    TextLine line{bytes.substr(start, i - start), c == '\r', true};
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    lines.push_back(line);
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back({bytes.substr(start), false, false});
  return lines;
}

Ends EndsOf(std::string_view bytes) {
  bool cr = false, lf = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      cr = true;
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (bytes[i] == '\n') {
      lf = true;
    }
  }
  if (cr && lf) return Ends::kMixed;
  if (cr) return Ends::kCr;
  if (lf) return Ends::kLf;
  return Ends::kNone;
}

// A path's last part, its file's name (either separator).
std::string_view FileName(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool EndsWithLineEnd(std::string_view bytes) {
  return !bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n');
}

// The rest of a module opened (a module is opened once at a time: shared
// with no other, a second open of it would fail).
platform::Result<std::string> ReadWhole(platform::File& in, platform::ChunkReader& reader) {
  std::string text;
  text.reserve(static_cast<std::size_t>(in.size()));
  auto read = reader.ForEachChunk(in, [&](std::string_view chunk) {
    text += chunk;
    return true;
  });
  if (!read) return read.error().As(project::kCannotReadModule);
  return text;
}

platform::Result<std::string> ReadWhole(const std::vector<std::string>& modules, std::size_t i,
                                        platform::ChunkReader& reader) {
  auto in = project::OpenModule(modules, i);
  if (!in) return in.error();
  return ReadWhole(*in, reader);
}

platform::Result<std::int64_t> CrsOf(const std::vector<std::string>& modules, std::size_t i,
                                     platform::ChunkReader& reader) {
  auto in = project::OpenModule(modules, i);
  if (!in) return in.error();
  std::int64_t crs = 0;
  auto read = reader.ForEachChunk(*in, [&](std::string_view chunk) {
    crs += CountCrs(chunk);
    return true;
  });
  if (!read) return read.error().As(project::kCannotReadModule);
  return crs;
}

// The colony read once, up to the end of the wanted line's module (to its
// end when the line is past it): the CRs in each glued module's bytes, the
// module and local line of the wanted line, and that module's bytes.
struct ColonyScan {
  std::vector<std::int64_t> crs;  // per glued module
  std::int64_t total = 0;
  std::optional<std::size_t> module;  // the wanted line's
  std::int64_t local = 0;
  std::string slice;  // its module's bytes in the colony
  std::optional<std::string> failure;
};

ColonyScan ScanColony(platform::File& colony, const GlueRecord& record, std::int64_t line) {
  ColonyScan scan;
  scan.crs.assign(record.modules.size(), 0);
  std::size_t r = 0;
  std::uint64_t at = 0, end = record.modules.empty() ? 0 : record.modules[0].bytes;
  platform::ChunkReader reader;
  auto read = reader.ForEachChunk(colony, [&](std::string_view chunk) {
    while (!chunk.empty() && r < record.modules.size()) {
      if (at == end) {  // the next glued module
        if (++r == record.modules.size()) break;
        end += record.modules[r].bytes;
        if (!scan.module) scan.slice.clear();
        continue;
      }
      const std::string_view piece = chunk.substr(
          0, static_cast<std::size_t>(std::min<std::uint64_t>(end - at, chunk.size())));
      if (!scan.module || *scan.module == r) scan.slice += piece;
      const std::int64_t crs = CountCrs(piece);
      if (!scan.module && scan.total + crs >= line) {
        scan.module = r;
        scan.local = scan.crs[r] + (line - scan.total);
      }
      scan.crs[r] += crs;
      scan.total += crs;
      at += piece.size();
      chunk.remove_prefix(piece.size());
    }
    // Read no further than the wanted line's module: what comes after it
    // moves no line of it.
    return !(scan.module && at == end);
  });
  if (!read) scan.failure = read.error().reason;
  return scan;
}

// The index of the line ended by the local-th CR of lines.
std::size_t IndexOfCr(const std::vector<TextLine>& lines, std::int64_t local) {
  std::int64_t crs = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].cr && ++crs == local) return i;
  return lines.size();  // not reached: the slice holds that CR
}

class RecordedFollow {
 public:
  RecordedFollow(const GlueRecord& record, const std::vector<std::string>& modules,
                 FollowedLine out)
      : record_(record), modules_(modules), out_(std::move(out)) {
    out_.recorded = true;
  }

  platform::Result<FollowedLine> Run(platform::File& colony) {
    ColonyScan scan = ScanColony(colony, record_, out_.line);
    if (scan.failure) return Unreadable(*scan.failure);
    if (!scan.module) {
      out_.fate = FollowedLine::Fate::kPastTheEnd;
      out_.colonyLines = scan.total;
      return out_;
    }
    glued_ = *scan.module;
    gluedCrs_ = std::move(scan.crs);
    const std::string& path = record_.modules[glued_].path;
    // Where the line was, as an editor showed it then: its module's line
    // that holds the line's CR.
    const std::size_t then = IndexOfCr(SplitAnyEnds(scan.slice), scan.local);
    out_.then = Location{path, static_cast<std::int32_t>(then + 1)};

    platform::Result<std::optional<std::size_t>> now = ModuleNow(scan.slice);
    if (!now) return now.error();
    if (!*now) {
      out_.fate = FollowedLine::Fate::kGone;
      out_.change = Change{Change::Kind::kModuleRemoved, path};
      return out_;
    }
    module_ = **now;
    if (modules_[module_] != path) out_.renamedFrom = path;
    platform::Result<std::string> text = ReadWhole(modules_, module_, reader_);
    if (!text) return text.error();
    return InModule(scan.slice, *text, scan.local);
  }

 private:
  platform::Result<FollowedLine> Unreadable(const std::string& reason) {
    out_.fate = FollowedLine::Fate::kColonyUnreadable;
    out_.reason = reason;
    out_.recorded = false;
    return out_;
  }

  // The glued module in the list now: by its path, the k-th listing of a
  // module listed twice at its k-th listing now (its last, when it is
  // listed fewer times now); else a module listed now that was not glued,
  // with the same or nearly the same text: the module renamed.
  platform::Result<std::optional<std::size_t>> ModuleNow(std::string_view slice) {
    const std::string& path = record_.modules[glued_].path;
    std::size_t nth = 0;
    for (std::size_t r = 0; r < glued_; ++r)
      if (record_.modules[r].path == path) ++nth;
    std::vector<std::size_t> listed;
    for (std::size_t i = 0; i < modules_.size(); ++i)
      if (modules_[i] == path) listed.push_back(i);
    if (!listed.empty())
      return std::optional<std::size_t>(listed[std::min(nth, listed.size() - 1)]);

    const std::vector<TextLine> old = SplitAnyEnds(slice);
    if (old.empty()) return std::optional<std::size_t>();
    // A module now that has most of its lines is it, renamed: each module
    // not glued scored in one pass by the lines it shares with it, the
    // best then aligned with it (however many modules were renamed, one
    // alignment).
    std::vector<std::string_view> oldTexts;
    for (const TextLine& l : old) oldTexts.push_back(l.text);
    auto isIt = [&](std::size_t i) -> platform::Result<bool> {
      platform::Result<std::string> text = ReadWhole(modules_, i, reader_);
      if (!text) return text.error();
      std::vector<std::string_view> newTexts;
      for (const TextLine& l : SplitAnyEnds(*text)) newTexts.push_back(l.text);
      const std::vector<std::int64_t> match = AlignLines(oldTexts, newTexts);
      const std::size_t matched = static_cast<std::size_t>(std::count_if(
          match.begin(), match.end(), [](std::int64_t j) { return j != kUnmatched; }));
      return matched * 2 > old.size();
    };
    // Its folder moved or renamed, the file named as it was: that one first.
    for (std::size_t i = 0; i < modules_.size(); ++i) {
      if (WasGlued(modules_[i]) || FileName(modules_[i]) != FileName(path)) continue;
      platform::Result<bool> same = isIt(i);
      if (!same) return same.error();
      if (*same) return std::optional<std::size_t>(i);
    }
    std::unordered_set<std::string_view> lines(oldTexts.begin(), oldTexts.end());
    std::optional<std::size_t> best;
    std::size_t bestShared = 0;
    for (std::size_t i = 0; i < modules_.size(); ++i) {
      if (WasGlued(modules_[i])) continue;
      auto in = project::OpenModule(modules_, i);
      if (!in) return in.error();
      // Nearly the same text is nearly the same size.
      if (in->size() > 2 * slice.size() + 4096) continue;
      platform::Result<std::string> text = ReadWhole(*in, reader_);
      if (!text) return text.error();
      std::size_t shared = 0;
      for (const TextLine& l : SplitAnyEnds(*text)) shared += lines.count(l.text);
      if (shared * 2 > old.size() && shared > bestShared) {
        best = i;
        bestShared = shared;
      }
    }
    if (!best) return best;
    platform::Result<bool> same = isIt(*best);
    if (!same) return same.error();
    if (!*same) best.reset();
    return best;
  }

  bool WasGlued(const std::string& path) const {
    return std::any_of(record_.modules.begin(), record_.modules.end(),
                       [&](const GlueRecord::Module& m) { return m.path == path; });
  }

  // The line, the local-th CR of the glued module's bytes (slice), followed
  // into that module's text now.
  platform::Result<FollowedLine> InModule(std::string_view slice, std::string_view text,
                                          std::int64_t local) {
    const std::vector<TextLine> old = SplitAnyEnds(slice);
    newLines_ = SplitAnyEnds(text);
    const std::size_t o = IndexOfCr(old, local);
    NoteLineEnds(slice, text);

    Alignment al;
    if (slice == text) {
      al.match.resize(old.size());
      for (std::size_t i = 0; i < old.size(); ++i) al.match[i] = static_cast<std::int64_t>(i);
      al.uncompared.assign(old.size(), false);
      al.lookAlike.assign(old.size(), false);
    } else {
      std::vector<std::string_view> oldTexts, newTexts;
      for (const TextLine& l : old) oldTexts.push_back(l.text);
      for (const TextLine& l : newLines_) newTexts.push_back(l.text);
      al = AlignLinesFully(oldTexts, newTexts, true);
    }
    newMatched_.assign(newLines_.size(), false);
    for (std::int64_t j : al.match)
      if (j != kUnmatched) newMatched_[static_cast<std::size_t>(j)] = true;

    if (al.match[o] != kUnmatched) {
      out_.lookAlike = al.lookAlike[o];
      return Placed(FollowedLine::Fate::kSame, static_cast<std::size_t>(al.match[o]));
    }
    if (al.uncompared[o]) {
      // Not compared: where its number in the module puts it.
      if (newLines_.empty()) return Placed(FollowedLine::Fate::kNotFollowed, 0);
      return Placed(FollowedLine::Fate::kNotFollowed, std::min(o, newLines_.size() - 1));
    }
    // Edited, when a new line takes its place between the same neighbours;
    // else deleted, and the line after it is where it was.
    std::int64_t p = static_cast<std::int64_t>(o) - 1;
    while (p >= 0 && al.match[static_cast<std::size_t>(p)] == kUnmatched) --p;
    std::size_t q = o + 1;
    while (q < old.size() && al.match[q] == kUnmatched) ++q;
    const std::int64_t np = p >= 0 ? al.match[static_cast<std::size_t>(p)] : -1;
    const std::int64_t nq =
        q < old.size() ? al.match[q] : static_cast<std::int64_t>(newLines_.size());
    if (np < nq) {
      std::vector<std::size_t> free;
      for (std::int64_t j = np + 1; j < nq; ++j)
        if (!newMatched_[static_cast<std::size_t>(j)]) free.push_back(static_cast<std::size_t>(j));
      const std::size_t nth = static_cast<std::size_t>(static_cast<std::int64_t>(o) - p - 1);
      if (nth < free.size()) return Placed(FollowedLine::Fate::kEdited, free[nth]);
    }
    if (q < old.size()) return Placed(FollowedLine::Fate::kDeleted, static_cast<std::size_t>(nq));
    out_.lastInModule = true;
    return Placed(FollowedLine::Fate::kDeleted, newLines_.empty() ? 0 : newLines_.size() - 1);
  }

  // The answer at line j of the module now (0-based; 0 for an empty one).
  platform::Result<FollowedLine> Placed(FollowedLine::Fate fate, std::size_t j) {
    out_.fate = fate;
    out_.now = Location{modules_[module_], static_cast<std::int32_t>(j + 1)};
    // Its number in a colony glued now: the CRs before its module, and
    // those of the module up to it; a line without a CR runs on into the
    // next line the game counts.
    std::int64_t before = 0;
    beforeCrs_.clear();
    for (std::size_t i = 0; i < module_; ++i) {
      platform::Result<std::int64_t> crs = CrsOf(modules_, i, reader_);
      if (!crs) return crs.error();
      beforeCrs_.push_back(*crs);
      before += *crs;
    }
    std::int64_t inModule = 0;
    for (std::size_t i = 0; i <= j && i < newLines_.size(); ++i)
      if (newLines_[i].cr) ++inModule;
    if (j >= newLines_.size() || !newLines_[j].cr) ++inModule;
    out_.nowLine = before + inModule;
    if (fate == FollowedLine::Fate::kSame) {
      out_.change = WhyMoved();
    } else {
      out_.change = Change{Change::Kind::kModuleChanged, modules_[module_]};
    }
    return out_;
  }

  // What moved a line found unchanged, if it moved: the first difference
  // in the lists before its module, then and now, else its own module.
  std::optional<Change> WhyMoved() const {
    if (!out_.Moved()) return std::nullopt;
    auto nthOf = [](const auto& list, std::size_t i, auto pathOf) {
      std::size_t nth = 0;
      for (std::size_t k = 0; k < i; ++k)
        if (pathOf(list[k]) == pathOf(list[i])) ++nth;
      return nth;
    };
    auto pathNow = [](const std::string& p) -> const std::string& { return p; };
    auto pathThen = [](const GlueRecord::Module& m) -> const std::string& { return m.path; };
    const std::size_t most = std::max(module_, glued_);
    for (std::size_t i = 0; i < most; ++i) {
      const bool hasNow = i < module_, hasThen = i < glued_;
      if (hasNow && hasThen && modules_[i] == record_.modules[i].path &&
          nthOf(modules_, i, pathNow) == nthOf(record_.modules, i, pathThen)) {
        if (beforeCrs_[i] != gluedCrs_[i]) return Change{Change::Kind::kModuleChanged, modules_[i]};
        continue;
      }
      if (hasNow && !WasGlued(modules_[i])) return Change{Change::Kind::kModuleAdded, modules_[i]};
      if (hasThen &&
          std::find(modules_.begin(), modules_.end(), record_.modules[i].path) == modules_.end())
        return Change{Change::Kind::kModuleRemoved, record_.modules[i].path};
      return Change{Change::Kind::kOrderChanged, ""};
    }
    // Renamed and nothing else: the words say so.
    if (out_.renamedFrom && out_.then->line == out_.now->line) return std::nullopt;
    return Change{Change::Kind::kModuleChanged, modules_[module_]};
  }

  // The module's line ends then and now, when they differ.
  void NoteLineEnds(std::string_view slice, std::string_view text) {
    const Ends then = EndsOf(slice), now = EndsOf(text);
    const bool lostLast = EndsWithLineEnd(slice) && !text.empty() && !EndsWithLineEnd(text);
    if ((then == now || now == Ends::kNone || then == Ends::kNone) && !lostLast) return;
    out_.lineEnds = FollowedLine::LineEnds{modules_[module_], then, now, lostLast};
  }

  const GlueRecord& record_;
  const std::vector<std::string>& modules_;
  FollowedLine out_;
  platform::ChunkReader reader_;
  std::size_t glued_ = 0;   // the line's module in the record
  std::size_t module_ = 0;  // the same module in the list now
  std::vector<std::int64_t> gluedCrs_, beforeCrs_;
  std::vector<TextLine> newLines_;
  std::vector<bool> newMatched_;
};

}  // namespace

platform::Result<FollowedLine> FollowRecorded(platform::File& colony, const GlueRecord& record,
                                              const std::vector<std::string>& modules,
                                              FollowedLine out) {
  return RecordedFollow(record, modules, std::move(out)).Run(colony);
}

platform::Result<std::int32_t> EditorLineOfCr(const std::vector<std::string>& modules,
                                              std::size_t i, std::int64_t local) {
  platform::ChunkReader reader;
  platform::Result<std::string> text = ReadWhole(modules, i, reader);
  if (!text) return text.error();
  return static_cast<std::int32_t>(IndexOfCr(SplitAnyEnds(*text), local) + 1);
}

}  // namespace colony::detail
