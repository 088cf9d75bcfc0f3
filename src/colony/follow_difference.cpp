#include "colony/follow_difference.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "colony/line_alignment.h"

namespace colony::detail {
namespace {

// How many bytes a and b have in common at their ends.
std::size_t CommonEnd(std::string_view a, std::string_view b) {
  constexpr std::size_t kBlock = 4096;
  const std::size_t most = std::min(a.size(), b.size());
  std::size_t same = 0;
  while (same + kBlock <= most && std::memcmp(a.data() + a.size() - same - kBlock,
                                              b.data() + b.size() - same - kBlock, kBlock) == 0)
    same += kBlock;
  while (same < most && a[a.size() - same - 1] == b[b.size() - same - 1]) ++same;
  return same;
}

// A line as the alignment compares it: the line feed that ends the line
// before (CR LF) is not its own.
std::string_view Identity(std::string_view line) {
  if (!line.empty() && line.front() == '\n') line.remove_prefix(1);
  return line;
}

// The lines of bytes, each ended by its CR, the last one perhaps by the end.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  lines.reserve(static_cast<std::size_t>(CountCrs(bytes)) + 1);
  while (!bytes.empty()) {
    const std::size_t cr = bytes.find('\r');
    const std::size_t length = cr == std::string_view::npos ? bytes.size() : cr + 1;
    lines.push_back(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  return lines;
}

std::int64_t CrsIn(const std::vector<std::string_view>& lines) {
  const bool lastOpen = !lines.empty() && lines.back().back() != '\r';
  return static_cast<std::int64_t>(lines.size()) - (lastOpen ? 1 : 0);
}

// One side's bytes past the first difference as they pass: counted by the
// caller, kept here up to keepTo (bytes from the difference).
struct Kept {
  Bytes& bytes;
  std::uint64_t passed = 0;  // bytes passed so far
  std::uint64_t keepTo = 0;
  bool dropped = false;  // a byte before keepTo's last value went unkept
  void Pass(std::string_view piece) {
    if (passed < keepTo && !dropped) {
      const std::uint64_t room = keepTo - passed;
      bytes.Append(
          piece.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(room, piece.size()))));
      if (room < piece.size()) dropped = true;
    } else if (!piece.empty()) {
      dropped = true;
    }
    passed += piece.size();
  }
  // Needs the bytes up to `to` kept: false when some of them went by.
  bool Reaches(std::uint64_t to) const { return bytes.size() >= to; }
};

// Finds the difference: the walk, then past the first byte that differs
// the stream (or the read of both rests whole), then the alignment.
class Finder {
 public:
  Finder(ColonyReader& colony, const std::vector<std::string>& modules, std::int32_t line,
         const GlueRecord* record, const FollowOptions& options)
      : colony_(colony),
        modules_(modules),
        in_(modules),
        line_(line),
        record_(record),
        options_(options) {}

  platform::Result<Difference> Walk() {
    using Kind = Difference::Kind;
    for (std::size_t i = 0; i < modules_.size(); ++i) {
      if (auto opened = in_.Open(i); !opened) return opened.error();
      std::int64_t local = 0;
      bool differs = false;
      moduleStart_ = walked_;
      moduleRead_ = 0;
      // The module where the glue put it: listed there, beginning there.
      if (record_ && placesAgree_) {
        placesAgree_ = i < record_->modules.size() && modules_[i] == record_->modules[i].path &&
                       moduleStart_ == recordStart_;
        if (placesAgree_) recordStart_ += record_->modules[i].bytes;
      }
      auto read = in_.ForEachChunk([&](std::string_view chunk) {
        moduleRead_ += chunk.size();
        const auto [lines, bytes] = CountLines(chunk, line_ - d_.crs);
        const std::string_view piece = chunk.substr(0, bytes);
        const std::optional<std::string_view> theirs = colony_.Next(piece.size());
        if (!theirs) return false;
        if (theirs->size() == piece.size() &&
            std::memcmp(theirs->data(), piece.data(), piece.size()) == 0) {
          Walked(piece, lines);
          local += lines;
          return d_.crs < line_;
        }
        const std::size_t same = static_cast<std::size_t>(
            std::mismatch(
                piece.begin(),
                piece.begin() + static_cast<std::ptrdiff_t>(std::min(piece.size(), theirs->size())),
                theirs->begin())
                .first -
            piece.begin());
        const std::int64_t before = CountCrs(piece.substr(0, same));
        Walked(piece.substr(0, same), before);
        local += before;
        differs = true;
        d_.newer.Append(chunk.substr(same));
        d_.older.Append(theirs->substr(same));
        return false;
      });
      if (!read) return read.error();
      if (colony_.failure()) return Unreadable();
      if (differs && !record_) return Differs(i);
      // With the record, the line is followed inside its own module, read
      // again from its start: this reader's open of it is closed first, as
      // it is shared with no one, this program included.
      if (record_ && (differs || d_.crs == line_)) in_.Finish();
      if (differs) return Of(Kind::kPlaces);
      if (d_.crs == line_) {
        // (its CR, the last byte walked, within the module's bytes then)
        if (record_ && !(placesAgree_ && walked_ <= recordStart_)) return Of(Kind::kPlaces);
        d_.module = i;
        d_.local = local;
        return Of(Kind::kNone);
      }
      d_.crsThrough.push_back(d_.crs);
    }
    in_.Finish();
    // The modules are walked to their end: the colony must end there too.
    const std::optional<std::string_view> more = colony_.Next(1);
    if (!more) return Unreadable();
    if (more->empty()) return Of(Kind::kEnded);
    if (record_) return Of(Kind::kPlaces);
    d_.older.Append(*more);
    return Differs(modules_.size());
  }

 private:
  // The line that goes on after the bytes walked is kept for the alignment
  // up to this size; a longer one (a file without CRs) is left partial.
  static constexpr std::size_t kLongestCarry = 64 * 1024;

  Difference Of(Difference::Kind kind) {
    d_.kind = kind;
    return std::move(d_);
  }
  Difference Unreadable() {
    d_.reason = *colony_.failure();
    return Of(Difference::Kind::kColonyUnreadable);
  }

  // Bytes of the modules walked through, the same in the colony.
  void Walked(std::string_view bytes, std::int64_t lines) {
    if (bytes.empty()) return;
    if (lines > 0) {
      carry_.assign(bytes.substr(bytes.rfind('\r') + 1));
      carryWhole_ = true;
    } else if (carry_.size() + bytes.size() <= kLongestCarry) {
      carry_ += bytes;
    } else {
      carryWhole_ = false;
    }
    d_.crs += lines;
    walked_ += bytes.size();
  }

  // The bytes differ from here on (walked_), in module (the list's size:
  // past its end). Both rests are read to their ends once, side by side
  // (Stream); when what was kept does not reach, both are read again,
  // whole (ReadWhole). Then the lines between the common start and end are
  // aligned.
  platform::Result<Difference> Differs(std::size_t module) {
    d_.differsIn = module;
    platform::Result<bool> streamed = Stream(module);
    // The last module the stream opened is closed: ReadWhole opens them
    // again.
    in_.Finish();
    if (!streamed) return streamed.error();
    if (colony_.failure()) return Unreadable();
    if (!*streamed) {
      platform::Result<bool> whole = ReadWhole();
      if (!whole) return whole.error();
      if (colony_.failure()) return Unreadable();
      if (!*whole) return Of(Difference::Kind::kTooMuch);
    }
    Align();
    return Of(Difference::Kind::kStretch);
  }

  // Both rests read to their ends once, side by side, the colony's aligned
  // to the modules' at the end: the longer rest's first bytes (as many as
  // it is longer) go on their own, then the two are compared piece by
  // piece, so that the last byte that differs marks where their common end
  // begins. Meanwhile the CRs are counted, and the bytes from the first
  // difference kept as far as they may be needed: up to a little past the
  // last difference seen. False when what is kept does not reach (a later
  // difference far away, a line longer than that little, a file that
  // changed size while read).
  platform::Result<bool> Stream(std::size_t module) {
    // How much each rest holds: the bytes in hand, what their files have
    // left (their sizes when opened).
    std::uint64_t newer = d_.newer.size(), older = d_.older.size();
    if (module < modules_.size()) {
      newer += in_.openSize() > moduleRead_ ? in_.openSize() - moduleRead_ : 0;
      for (std::size_t i = module + 1; i < modules_.size(); ++i) {
        auto size = in_.SizeOf(i);
        if (!size) return size.error();
        newer += *size;
      }
    }
    older += colony_.size() > colony_.read() ? colony_.size() - colony_.read() : 0;

    Bytes inHandNew = std::move(d_.newer), inHandOld = std::move(d_.older);
    d_.newer = Bytes();
    d_.older = Bytes();
    Kept keptNew{d_.newer}, keptOld{d_.older};
    const std::uint64_t aloneNew = newer > older ? newer - older : 0;
    const std::uint64_t aloneOld = older > newer ? older - newer : 0;
    keptNew.keepTo = aloneNew + options_.keptPast;
    keptOld.keepTo = aloneOld + options_.keptPast;
    d_.newer.Reserve(static_cast<std::size_t>(std::min(newer, keptNew.keepTo)) + 1);
    d_.older.Reserve(static_cast<std::size_t>(std::min(older, keptOld.keepTo)) + 1);
    std::int64_t colonyCrs = d_.crs;

    std::size_t moduleNow = module;
    std::int64_t crs = d_.crs;
    std::uint64_t newAt = 0, oldAt = 0;
    // The modules' next piece: the bytes in hand first.
    std::string_view handNew = inHandNew.view(), handOld = inHandOld.view();
    auto nextNew = [&](std::size_t most) -> platform::Result<std::string_view> {
      if (!handNew.empty()) {
        const std::string_view piece = handNew.substr(0, std::min(most, handNew.size()));
        handNew.remove_prefix(piece.size());
        return piece;
      }
      auto piece = in_.Next(most);
      if (!piece) return piece.error();
      // A module ended: its CRs are all counted.
      while (moduleNow < in_.module()) {
        d_.crsThrough.push_back(crs);
        d_.restEnds.push_back(static_cast<std::size_t>(newAt));
        ++moduleNow;
      }
      return piece;
    };
    // The colony's next bytes, exactly `wanted` unless it ends first.
    std::string joined;
    auto nextOld = [&](std::size_t wanted) -> std::optional<std::string_view> {
      if (handOld.empty()) return colony_.Next(wanted);
      joined.clear();
      const std::size_t fromHand = std::min(wanted, handOld.size());
      joined.append(handOld.substr(0, fromHand));
      handOld.remove_prefix(fromHand);
      if (fromHand < wanted) {
        const std::optional<std::string_view> read = colony_.Next(wanted - fromHand);
        if (!read) return std::nullopt;
        joined.append(*read);
      }
      return std::string_view(joined);
    };
    auto passNew = [&](std::string_view piece, std::int64_t lines) {
      crs += lines;
      keptNew.Pass(piece);
      newAt += piece.size();
    };
    auto passOld = [&](std::string_view piece, std::optional<std::int64_t> lines) {
      colonyCrs += lines ? *lines : CountCrs(piece);
      keptOld.Pass(piece);
      oldAt += piece.size();
    };

    // The longer side's first bytes, on their own.
    while (newAt < aloneNew) {
      auto piece = nextNew(static_cast<std::size_t>(
          std::min<std::uint64_t>(aloneNew - newAt, platform::ChunkReader::kBufferBytes)));
      if (!piece) return piece.error();
      if (piece->empty()) return false;  // shorter than its size said
      passNew(*piece, CountCrs(*piece));
    }
    while (oldAt < aloneOld) {
      const auto piece = nextOld(static_cast<std::size_t>(
          std::min<std::uint64_t>(aloneOld - oldAt, platform::ChunkReader::kBufferBytes)));
      if (!piece || piece->empty()) return false;
      passOld(*piece, std::nullopt);
    }
    // Side by side to the end; lastDiffers: how far the difference reaches
    // on the modules' side (the bytes before it are in the middle).
    std::uint64_t lastDiffers = aloneNew;
    for (;;) {
      auto piece = nextNew(platform::ChunkReader::kBufferBytes);
      if (!piece) return piece.error();
      const auto theirs = nextOld(piece->size());
      if (!theirs) return false;
      if (piece->empty()) {
        if (!theirs->empty()) return false;  // the colony goes on
        const auto more = nextOld(1);
        if (!more || !more->empty()) return false;
        break;
      }
      if (theirs->size() < piece->size()) return false;  // the colony ends first
      const std::int64_t lines = CountCrs(*piece);
      if (std::memcmp(piece->data(), theirs->data(), piece->size()) == 0) {
        passNew(*piece, lines);
        passOld(*theirs, lines);  // the same bytes, the same CRs
        continue;
      }
      std::size_t last = piece->size();
      while ((*piece)[last - 1] == (*theirs)[last - 1]) --last;
      lastDiffers = newAt + last;
      keptNew.keepTo = std::max(keptNew.keepTo, lastDiffers + options_.keptPast);
      keptOld.keepTo = std::max(keptOld.keepTo, oldAt + last + options_.keptPast);
      // Past what may be held, both are to be read whole, which refuses it.
      if (keptNew.keepTo > options_.mostHeld || keptOld.keepTo > options_.mostHeld) return false;
      passNew(*piece, lines);
      passOld(*theirs, std::nullopt);
    }
    while (moduleNow < modules_.size()) {
      d_.crsThrough.push_back(crs);
      d_.restEnds.push_back(static_cast<std::size_t>(newAt));
      ++moduleNow;
    }
    // The common end, from just after its first CR: there a line begins on
    // both sides. It must lie within what was kept.
    const std::uint64_t common = newAt - lastDiffers;
    const std::uint64_t newEnd = newAt - common, oldEnd = oldAt - common;
    if (keptNew.dropped && !keptNew.Reaches(newEnd)) return false;
    if (keptOld.dropped && !keptOld.Reaches(oldEnd)) return false;
    const std::string_view tail = d_.newer.view().substr(
        static_cast<std::size_t>(std::min<std::uint64_t>(newEnd, d_.newer.size())));
    const std::size_t cr = tail.find('\r');
    std::uint64_t middleNew = newAt, middleOld = oldAt;  // no CR in the common end: all middle
    if (cr != std::string_view::npos && cr < common) {
      middleNew = newEnd + cr + 1;
      middleOld = oldEnd + cr + 1;
    } else if (newEnd + tail.size() < newAt) {
      return false;  // the first CR of the common end was not kept
    }
    if (d_.newer.size() < middleNew || d_.older.size() < middleOld) return false;
    SetMiddle(d_.older.view().substr(0, static_cast<std::size_t>(middleOld)),
              d_.newer.view().substr(0, static_cast<std::size_t>(middleNew)));
    d_.modulesLines = d_.crsThrough.empty() ? 0 : d_.crsThrough.back();
    d_.colonyLines = colonyCrs;
    aligned_ = true;
    return true;
  }

  // Both rests read again from the first difference, whole, into memory;
  // false, with nothing read, when either holds more than may be held.
  platform::Result<bool> ReadWhole() {
    d_.crsThrough.resize(d_.differsIn);
    d_.restEnds.clear();
    d_.newer = Bytes();
    d_.older = Bytes();
    aligned_ = false;
    {
      std::uint64_t newer = 0;
      for (std::size_t i = d_.differsIn; i < modules_.size(); ++i) {
        auto size = in_.SizeOf(i);
        if (!size) return size.error();
        newer += *size;
      }
      const std::uint64_t older = colony_.size() > walked_ ? colony_.size() - walked_ : 0;
      if (newer > options_.mostHeld || older > options_.mostHeld) return false;
    }
    // Past what was walked: the current module's first walked_ -
    // moduleStart_ bytes, the colony's first walked_.
    for (std::size_t i = d_.differsIn; i < modules_.size(); ++i) {
      const std::uint64_t skip = i == d_.differsIn ? walked_ - moduleStart_ : 0;
      if (auto read = in_.ReadRestAgain(i, skip, d_.newer); !read) return read.error();
      d_.restEnds.push_back(d_.newer.size());
    }
    colony_.ReadRestAgain(walked_, d_.older);  // (a failure is the colony's: failure())
    return true;
  }

  void Align() {
    if (aligned_) return;
    const std::string_view older = d_.older.view(), newer = d_.newer.view();
    // The common end, from just after its first CR: there a line begins on
    // both sides.
    std::size_t end = CommonEnd(older, newer);
    const std::size_t cr = older.find('\r', older.size() - end);
    end = cr == std::string_view::npos ? 0 : older.size() - (cr + 1);
    SetMiddle(older.substr(0, older.size() - end), newer.substr(0, newer.size() - end));

    // The CRs through each module as the modules are now.
    d_.crsThrough.resize(d_.differsIn);
    std::int64_t crs = d_.crs;
    std::size_t start = 0;
    for (std::size_t moduleEnd : d_.restEnds) {
      crs += CountCrs(newer.substr(start, moduleEnd - start));
      d_.crsThrough.push_back(crs);
      start = moduleEnd;
    }
    d_.modulesLines = d_.crsThrough.empty() ? 0 : d_.crsThrough.back();
    d_.colonyLines = d_.crs + d_.oldMiddleCrs + (d_.modulesLines - d_.crs - d_.newMiddleCrs);
  }

  // The lines between the common start and the common end, aligned.
  void SetMiddle(std::string_view older, std::string_view newer) {
    d_.oldLines = SplitLines(older);
    d_.newLines = SplitLines(newer);
    d_.oldMiddleCrs = CrsIn(d_.oldLines);
    d_.newMiddleCrs = CrsIn(d_.newLines);
    const std::vector<std::string_view>& oldLines = d_.oldLines;
    const std::vector<std::string_view>& newLines = d_.newLines;

    // What the alignment compares: the first line of each side whole, with
    // the part of it walked already, the same on both.
    std::vector<std::string_view> olderIds, newerIds;
    for (std::string_view line : oldLines) olderIds.push_back(Identity(line));
    for (std::string_view line : newLines) newerIds.push_back(Identity(line));
    if (carryWhole_) {
      std::string firstOld, firstNew;
      if (!oldLines.empty()) {
        firstOld = carry_ + std::string(oldLines.front());
        olderIds.front() = Identity(firstOld);
      }
      if (!newLines.empty()) {
        firstNew = carry_ + std::string(newLines.front());
        newerIds.front() = Identity(firstNew);
      }
      Alignment al = AlignLinesFully(olderIds, newerIds, false);
      d_.match = std::move(al.match);
      d_.uncompared = std::move(al.uncompared);
      d_.lookAlike = std::move(al.lookAlike);
    } else {
      // The line walked into is too long to keep whole: its two rests are
      // the same line only to each other, and the others are aligned alone.
      d_.match.assign(oldLines.size(), kUnmatched);
      const bool both = !oldLines.empty() && !newLines.empty();
      const std::size_t skip = both ? 1 : 0;
      d_.uncompared.assign(oldLines.size(), false);
      d_.lookAlike.assign(oldLines.size(), false);
      const Alignment rest = AlignLinesFully(
          {olderIds.begin() + static_cast<std::ptrdiff_t>(std::min(skip, olderIds.size())),
           olderIds.end()},
          {newerIds.begin() + static_cast<std::ptrdiff_t>(std::min(skip, newerIds.size())),
           newerIds.end()},
          false);
      for (std::size_t o = 0; o < rest.match.size(); ++o) {
        if (rest.match[o] != kUnmatched)
          d_.match[o + skip] = rest.match[o] + static_cast<std::int64_t>(skip);
        d_.uncompared[o + skip] = rest.uncompared[o];
        d_.lookAlike[o + skip] = rest.lookAlike[o];
      }
      if (both && oldLines.front() == newLines.front()) d_.match[0] = 0;
    }
    d_.newMatched.assign(newLines.size(), kUnmatched);
    for (std::size_t o = 0; o < d_.match.size(); ++o)
      if (d_.match[o] != kUnmatched) d_.newMatched[static_cast<std::size_t>(d_.match[o])] = o;
  }

  ColonyReader& colony_;
  const std::vector<std::string>& modules_;
  ModuleReader in_;
  const std::int32_t line_;
  const GlueRecord* const record_;
  const FollowOptions& options_;
  Difference d_;

  // With the record: whether the modules walked lie where it put them, and
  // where the next one began at the glue.
  bool placesAgree_ = true;
  std::uint64_t recordStart_ = 0;

  // The walk: bytes walked through, the same on both sides; the line that
  // goes on past the last byte walked; the current module's first byte
  // and its bytes read so far.
  std::uint64_t walked_ = 0;
  std::string carry_;
  bool carryWhole_ = true;
  std::uint64_t moduleStart_ = 0;
  std::uint64_t moduleRead_ = 0;
  bool aligned_ = false;  // the stream aligned the middle and made the counts
};

}  // namespace

platform::Result<Difference> FindDifference(ColonyReader& colony,
                                            const std::vector<std::string>& modules,
                                            std::int32_t line, const GlueRecord* record,
                                            const FollowOptions& options) {
  return Finder(colony, modules, line, record, options).Walk();
}

}  // namespace colony::detail
