#include "colony/locator.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <string_view>
#include <utility>

#include "colony/glue_record.h"
#include "colony/line_alignment.h"
#include "colony/recorded_follow.h"
#include "platform/file.h"
#include "platform/reasons.h"
#include "project/module_file.h"

namespace colony {
namespace {

// The carriage returns at the start of chunk, up to the wanted-th: how many
// there are, and the bytes they were counted in (up to and with the
// wanted-th, else the whole chunk). The counts live in registers here, not
// behind the captures of the caller's lambda, which would load and store
// them at every line.
struct Counted {
  std::int64_t lines;
  std::size_t bytes;
};
Counted CountLines(std::string_view chunk, std::int64_t wanted) {
  if (chunk.empty()) return {0, 0};  // (an empty view may point nowhere, which memchr must not get)
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  std::int64_t n = 0;
  while (n < wanted &&
         (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))))) {
    ++p;
    ++n;
  }
  return {n, n == wanted ? static_cast<std::size_t>(p - chunk.data()) : chunk.size()};
}

std::int64_t CountCrs(std::string_view bytes) { return CountLines(bytes, INT64_MAX).lines; }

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

// Bytes read into memory, not cleared before they are read into: the rest
// of the colony and of the modules once they differ.
class Bytes {
 public:
  std::string_view view() const { return {data_.get(), size_}; }
  std::size_t size() const { return size_; }

  void Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    capacity = std::max(capacity, capacity_ + capacity_ / 2);
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }
  void Append(std::string_view bytes) {
    Reserve(size_ + bytes.size());
    if (!bytes.empty()) std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  // The rest of file, to its end: about expected bytes.
  platform::Status ReadRest(platform::File& file, std::uint64_t expected) {
    Reserve(size_ + static_cast<std::size_t>(expected) + 1);
    for (;;) {
      if (size_ == capacity_) Reserve(capacity_ * 2);
      auto n = file.Read(data_.get() + size_, capacity_ - size_);
      if (!n) return n.error();
      if (*n == 0) return platform::Ok{};
      size_ += *n;
    }
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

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

// Follows one line through the whole colony, when no record of its glue
// tells which module each line came from: the walk while the bytes agree,
// then the alignment of what differs. See FollowLine.
class Follower {
 public:
  Follower(const std::string& colonyPath, const std::vector<std::string>& modules,
           std::int32_t line, const FollowOptions& options)
      : modules_(modules), line_(line), options_(options) {
    out_.line = line;
    out_.colony = colonyPath;
  }

  platform::Result<FollowedLine> Run() {
    if (line_ <= 0) return out_;
    auto opened = platform::File::OpenReadShared(out_.colony);
    if (!opened) {
      const std::string& why = opened.error().reason;
      const bool missing =
          why == platform::reason::kFileNotFound || why == platform::reason::kPathNotFound;
      return CountedInModules(
          missing ? FollowedLine::Fate::kNoColony : FollowedLine::Fate::kColonyUnreadable,
          missing ? "" : why);
    }
    colony_ = std::move(*opened);
    // With the glue's record the walk below still comes first: while the
    // bytes and the modules' places agree up to the line, it is the answer,
    // at the cost of one pass; past a difference the line is followed in
    // its own module (Recorded).
    if (options_.useRecord) record_ = ReadRecord(out_.colony, colony_);
    buffer_.reset(static_cast<char*>(
        ::operator new[](platform::ChunkReader::kBufferBytes, kBufferAlignment)));
    return Walk();
  }

 private:
  static constexpr std::align_val_t kBufferAlignment{4096};
  struct FreeBuffer {
    void operator()(char* buffer) const { ::operator delete[](buffer, kBufferAlignment); }
  };
  // The line that goes on after the bytes walked is kept for the alignment
  // up to this size; a longer one (a file without CRs) is left partial.
  static constexpr std::size_t kLongestCarry = 64 * 1024;

  // No colony to follow the line in: the modules as they are count it.
  platform::Result<FollowedLine> CountedInModules(FollowedLine::Fate fate, std::string reason) {
    auto counted = Locate(modules_, line_);
    if (!counted) return counted.error();
    out_.fate = fate;
    out_.reason = std::move(reason);
    out_.now = *counted;
    if (out_.now) out_.nowLine = line_;
    return out_;
  }

  // The next bytes of the colony, up to wanted (a buffer's worth at most);
  // fewer at its end. nullopt when it cannot be read.
  std::optional<std::string_view> ReadColony(std::size_t wanted) {
    std::size_t got = 0;
    while (got < wanted) {
      auto read = colony_.Read(buffer_.get() + got, wanted - got);
      if (!read) {
        colonyFailure_ = read.error().reason;
        return std::nullopt;
      }
      if (*read == 0) break;
      got += *read;
    }
    colonyRead_ += got;
    return std::string_view(buffer_.get(), got);
  }

  // Bytes of the modules walked through, the same in the colony.
  void Walked(std::size_t module, std::string_view bytes, std::int64_t lines) {
    if (bytes.empty()) return;
    if (lines > 0) {
      carry_.assign(bytes.substr(bytes.rfind('\r') + 1));
      carryWhole_ = true;
    } else if (carry_.size() + bytes.size() <= kLongestCarry) {
      carry_ += bytes;
    } else {
      carryWhole_ = false;
    }
    crs_ += lines;
    walked_ += bytes.size();
    lastWalked_ = module;
  }

  platform::Result<FollowedLine> Walk() {
    platform::ChunkReader reader;
    for (std::size_t i = 0; i < modules_.size(); ++i) {
      auto in = project::OpenModule(modules_, i);
      if (!in) return in.error();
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
      auto read = reader.ForEachChunk(*in, [&](std::string_view chunk) {
        moduleRead_ += chunk.size();
        const auto [lines, bytes] = CountLines(chunk, line_ - crs_);
        const std::string_view piece = chunk.substr(0, bytes);
        const std::optional<std::string_view> theirs = ReadColony(piece.size());
        if (!theirs) return false;
        if (theirs->size() == piece.size() &&
            std::memcmp(theirs->data(), piece.data(), piece.size()) == 0) {
          Walked(i, piece, lines);
          local += lines;
          return crs_ < line_;
        }
        const std::size_t same = static_cast<std::size_t>(
            std::mismatch(
                piece.begin(),
                piece.begin() + static_cast<std::ptrdiff_t>(std::min(piece.size(), theirs->size())),
                theirs->begin())
                .first -
            piece.begin());
        const std::int64_t before = CountCrs(piece.substr(0, same));
        Walked(i, piece.substr(0, same), before);
        local += before;
        differs = true;
        modulesRest_.Append(chunk.substr(same));
        colonyRest_.Append(theirs->substr(same));
        return false;
      });
      if (!read) return read.error().As(project::kCannotReadModule);
      if (colonyFailure_)
        return CountedInModules(FollowedLine::Fate::kColonyUnreadable, *colonyFailure_);
      if (differs && !record_) return Differs(i, std::move(*in));
      // With the record, the module is read again from its start below:
      // this open of it is closed first, as it is shared with no one, this
      // program included.
      if (record_ && (differs || crs_ == line_)) *in = platform::File();
      if (differs) return Recorded();
      if (crs_ == line_) {
        // (its CR, the last byte walked, within the module's bytes then)
        if (record_ && !(placesAgree_ && walked_ <= recordStart_)) return Recorded();
        out_.fate = FollowedLine::Fate::kSame;
        out_.now = Location{modules_[i], static_cast<std::int32_t>(local)};
        out_.nowLine = line_;
        if (record_) {
          // Where the glue put it still, in an editor's count of lines.
          platform::Result<std::int32_t> shown = detail::EditorLineOfCr(modules_, i, local);
          if (!shown) return shown.error();
          out_.now->line = *shown;
          out_.then = out_.now;
          out_.recorded = true;
        }
        return out_;
      }
      crsThrough_.push_back(crs_);
    }
    // The modules are walked to their end: the colony must end there too.
    const std::optional<std::string_view> more = ReadColony(1);
    if (!more) return CountedInModules(FollowedLine::Fate::kColonyUnreadable, *colonyFailure_);
    if (more->empty()) {
      out_.fate = FollowedLine::Fate::kPastTheEnd;
      out_.colonyLines = crs_;
      out_.recorded = record_.has_value();
      return out_;
    }
    if (record_) return Recorded();
    colonyRest_.Append(*more);
    return Differs(modules_.size(), platform::File());
  }

  // The bytes differ before the line, or the modules' places do: the line
  // followed inside its own module, by the record, in the colony opened
  // anew from its start. A colony replaced meanwhile is followed whole.
  platform::Result<FollowedLine> Recorded() {
    auto again = platform::File::OpenReadShared(out_.colony);
    if (again && record_->Describes(*again))
      return detail::FollowRecorded(*again, *record_, modules_, out_);
    FollowOptions whole = options_;
    whole.useRecord = false;
    return FollowLine(out_.colony, modules_, line_, whole);
  }

  // The bytes differ from here on (walked_). Both rests are read to their
  // ends once, side by side, the colony's aligned to the modules' at the
  // end: the longer rest's first bytes (as many as it is longer) go on
  // their own, then the two are compared piece by piece, so that the last
  // byte that differs marks where their common end begins. Meanwhile the
  // CRs are counted, and the bytes from the first difference kept as far as
  // they may be needed: up to a little past the last difference seen. When
  // what is kept does not reach (a later difference far away, a line longer
  // than that little, a file that changed size while read), both rests are
  // read again, whole, into memory. Then the lines between the common
  // start and end are aligned.
  platform::Result<FollowedLine> Differs(std::size_t module, platform::File current) {
    differsIn_ = module;
    platform::Result<bool> streamed = Stream(module, std::move(current));
    if (!streamed) return streamed.error();
    if (colonyFailure_)
      return CountedInModules(FollowedLine::Fate::kColonyUnreadable, *colonyFailure_);
    if (!*streamed) {
      platform::Result<bool> whole = ReadWhole();
      if (!whole) return whole.error();
      if (colonyFailure_)
        return CountedInModules(FollowedLine::Fate::kColonyUnreadable, *colonyFailure_);
      // More than is held in memory: where the count puts it.
      if (!*whole) return CountedInModules(FollowedLine::Fate::kNotFollowed, "");
    }
    Align();
    return Answer();
  }

  // The modules' side of the stream: the bytes in hand, the rest of the
  // current module, then each later module, opened one at a time (a module
  // listed twice is one file, opened without sharing).
  class ModulesAfter {
   public:
    ModulesAfter(const std::vector<std::string>& modules, std::size_t module,
                 platform::File current)
        : modules_(modules), module_(module), file_(std::move(current)) {
      buffer_.reset(static_cast<char*>(
          ::operator new[](platform::ChunkReader::kBufferBytes, kBufferAlignment)));
    }
    // The next bytes, at most `most`, all of one module (module()); empty
    // at the end of the last.
    platform::Result<std::string_view> Next(std::size_t most) {
      while (module_ < modules_.size()) {
        if (!file_) {
          auto in = project::OpenModule(modules_, module_);
          if (!in) return in.error();
          file_ = std::move(*in);
        }
        auto read = file_->Read(buffer_.get(), std::min(most, platform::ChunkReader::kBufferBytes));
        if (!read) return read.error().As(project::kCannotReadModule);
        if (*read > 0) return std::string_view(buffer_.get(), *read);
        file_.reset();
        ++module_;
      }
      return std::string_view();
    }
    std::size_t module() const { return module_; }

   private:
    const std::vector<std::string>& modules_;
    std::size_t module_;
    std::optional<platform::File> file_;
    std::unique_ptr<char, FreeBuffer> buffer_;
  };

  // One side's bytes past the first difference as they pass: counted by
  // the caller, kept here up to keepTo (bytes from the difference).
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

  // The colony's bytes past the first difference: counted.
  void ColonyPassed(std::string_view piece, std::optional<std::int64_t> lines) {
    colonyCrs_ += lines ? *lines : CountCrs(piece);
  }

  // True when what was kept reaches; false to read both whole.
  platform::Result<bool> Stream(std::size_t module, platform::File current) {
    // How much each rest holds: the bytes in hand, what their files have
    // left (their sizes when opened).
    std::uint64_t newer = modulesRest_.size(), older = colonyRest_.size();
    if (module < modules_.size()) {
      newer += current.size() > moduleRead_ ? current.size() - moduleRead_ : 0;
      for (std::size_t i = module + 1; i < modules_.size(); ++i) {
        auto in = project::OpenModule(modules_, i);
        if (!in) return in.error();
        newer += in->size();
      }
    }
    older += colony_.size() > colonyRead_ ? colony_.size() - colonyRead_ : 0;

    Bytes inHandNew = std::move(modulesRest_), inHandOld = std::move(colonyRest_);
    modulesRest_ = Bytes();
    colonyRest_ = Bytes();
    Kept keptNew{modulesRest_}, keptOld{colonyRest_};
    const std::uint64_t aloneNew = newer > older ? newer - older : 0;
    const std::uint64_t aloneOld = older > newer ? older - newer : 0;
    keptNew.keepTo = aloneNew + options_.keptPast;
    keptOld.keepTo = aloneOld + options_.keptPast;
    modulesRest_.Reserve(static_cast<std::size_t>(std::min(newer, keptNew.keepTo)) + 1);
    colonyRest_.Reserve(static_cast<std::size_t>(std::min(older, keptOld.keepTo)) + 1);
    colonyCrs_ = crs_;

    ModulesAfter after(modules_, module, std::move(current));
    std::size_t moduleNow = module;
    std::int64_t crs = crs_;
    std::uint64_t newAt = 0, oldAt = 0;
    // The modules' next piece: the bytes in hand first.
    std::string_view handNew = inHandNew.view(), handOld = inHandOld.view();
    auto nextNew = [&](std::size_t most) -> platform::Result<std::string_view> {
      if (!handNew.empty()) {
        const std::string_view piece = handNew.substr(0, std::min(most, handNew.size()));
        handNew.remove_prefix(piece.size());
        return piece;
      }
      auto piece = after.Next(most);
      if (!piece) return piece.error();
      // A module ended: its CRs are all counted.
      while (moduleNow < after.module()) {
        crsThrough_.push_back(crs);
        restEnds_.push_back(static_cast<std::size_t>(newAt));
        ++moduleNow;
      }
      return piece;
    };
    // The colony's next bytes, exactly `wanted` unless it ends first.
    std::string joined;
    auto nextOld = [&](std::size_t wanted) -> std::optional<std::string_view> {
      if (handOld.empty()) return ReadColony(wanted);
      joined.clear();
      const std::size_t fromHand = std::min(wanted, handOld.size());
      joined.append(handOld.substr(0, fromHand));
      handOld.remove_prefix(fromHand);
      if (fromHand < wanted) {
        const std::optional<std::string_view> read = ReadColony(wanted - fromHand);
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
      ColonyPassed(piece, lines);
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
      crsThrough_.push_back(crs);
      restEnds_.push_back(static_cast<std::size_t>(newAt));
      ++moduleNow;
    }
    // The common end, from just after its first CR: there a line begins on
    // both sides. It must lie within what was kept.
    const std::uint64_t common = newAt - lastDiffers;
    const std::uint64_t newEnd = newAt - common, oldEnd = oldAt - common;
    if (keptNew.dropped && !keptNew.Reaches(newEnd)) return false;
    if (keptOld.dropped && !keptOld.Reaches(oldEnd)) return false;
    const std::string_view tail = modulesRest_.view().substr(
        static_cast<std::size_t>(std::min<std::uint64_t>(newEnd, modulesRest_.size())));
    const std::size_t cr = tail.find('\r');
    std::uint64_t middleNew = newAt, middleOld = oldAt;  // no CR in the common end: all middle
    if (cr != std::string_view::npos && cr < common) {
      middleNew = newEnd + cr + 1;
      middleOld = oldEnd + cr + 1;
    } else if (newEnd + tail.size() < newAt) {
      return false;  // the first CR of the common end was not kept
    }
    if (modulesRest_.size() < middleNew || colonyRest_.size() < middleOld) return false;
    SetMiddle(colonyRest_.view().substr(0, static_cast<std::size_t>(middleOld)),
              modulesRest_.view().substr(0, static_cast<std::size_t>(middleNew)));
    modulesLines_ = crsThrough_.empty() ? 0 : crsThrough_.back();
    colonyLines_ = colonyCrs_;
    aligned_ = true;
    return true;
  }

  // Both rests read again from the first difference, whole, into memory;
  // false, with nothing read, when either holds more than may be held.
  platform::Result<bool> ReadWhole() {
    crsThrough_.resize(differsIn_);
    restEnds_.clear();
    modulesRest_ = Bytes();
    colonyRest_ = Bytes();
    aligned_ = false;
    // Past what was walked: the colony's first walked_ bytes, the current
    // module's first walked_ - moduleStart_.
    std::unique_ptr<char[]> scratch(new char[platform::ChunkReader::kBufferBytes]);
    auto skip = [&](platform::File& file, std::uint64_t bytes) -> platform::Status {
      while (bytes > 0) {
        auto read = file.Read(scratch.get(), static_cast<std::size_t>(std::min<std::uint64_t>(
                                                 bytes, platform::ChunkReader::kBufferBytes)));
        if (!read) return read.error();
        if (*read == 0) return platform::Ok{};
        bytes -= *read;
      }
      return platform::Ok{};
    };
    {
      std::uint64_t newer = 0;
      for (std::size_t i = differsIn_; i < modules_.size(); ++i) {
        auto in = project::OpenModule(modules_, i);
        if (!in) return in.error();
        newer += in->size();
      }
      const std::uint64_t older = colony_.size() > walked_ ? colony_.size() - walked_ : 0;
      if (newer > options_.mostHeld || older > options_.mostHeld) return false;
    }
    if (differsIn_ < modules_.size()) {
      for (std::size_t i = differsIn_; i < modules_.size(); ++i) {
        auto in = project::OpenModule(modules_, i);
        if (!in) return in.error();
        if (i == differsIn_) {
          if (auto skipped = skip(*in, walked_ - moduleStart_); !skipped)
            return skipped.error().As(project::kCannotReadModule);
        }
        if (auto read = modulesRest_.ReadRest(*in, in->size()); !read)
          return read.error().As(project::kCannotReadModule);
        restEnds_.push_back(modulesRest_.size());
      }
    }
    auto colony = platform::File::OpenReadShared(out_.colony);
    if (!colony) {
      colonyFailure_ = colony.error().reason;
      return true;
    }
    if (auto skipped = skip(*colony, walked_); !skipped) {
      colonyFailure_ = skipped.error().reason;
      return true;
    }
    if (auto read = colonyRest_.ReadRest(*colony, colony->size()); !read) {
      colonyFailure_ = read.error().reason;
      return true;
    }
    return true;
  }

  void Align() {
    if (aligned_) return;
    const std::string_view older = colonyRest_.view(), newer = modulesRest_.view();
    // The common end, from just after its first CR: there a line begins on
    // both sides.
    std::size_t end = CommonEnd(older, newer);
    const std::size_t cr = older.find('\r', older.size() - end);
    end = cr == std::string_view::npos ? 0 : older.size() - (cr + 1);
    SetMiddle(older.substr(0, older.size() - end), newer.substr(0, newer.size() - end));

    // The CRs through each module as the modules are now.
    crsThrough_.resize(differsIn_);
    std::int64_t crs = crs_;
    std::size_t start = 0;
    for (std::size_t moduleEnd : restEnds_) {
      crs += CountCrs(newer.substr(start, moduleEnd - start));
      crsThrough_.push_back(crs);
      start = moduleEnd;
    }
    modulesLines_ = crsThrough_.empty() ? 0 : crsThrough_.back();
    colonyLines_ = crs_ + oldMiddleCrs_ + (modulesLines_ - crs_ - newMiddleCrs_);
  }

  // The lines between the common start and the common end, aligned.
  void SetMiddle(std::string_view older, std::string_view newer) {
    oldLines_ = SplitLines(older);
    newLines_ = SplitLines(newer);
    oldMiddleCrs_ = CrsIn(oldLines_);
    newMiddleCrs_ = CrsIn(newLines_);

    // What the alignment compares: the first line of each side whole, with
    // the part of it walked already, the same on both.
    std::vector<std::string_view> olderIds, newerIds;
    for (std::string_view line : oldLines_) olderIds.push_back(Identity(line));
    for (std::string_view line : newLines_) newerIds.push_back(Identity(line));
    if (carryWhole_) {
      if (!oldLines_.empty()) {
        firstOld_ = carry_ + std::string(oldLines_.front());
        olderIds.front() = Identity(firstOld_);
      }
      if (!newLines_.empty()) {
        firstNew_ = carry_ + std::string(newLines_.front());
        newerIds.front() = Identity(firstNew_);
      }
      Alignment al = AlignLinesFully(olderIds, newerIds, false);
      match_ = std::move(al.match);
      uncompared_ = std::move(al.uncompared);
      lookAlike_ = std::move(al.lookAlike);
    } else {
      // The line walked into is too long to keep whole: its two rests are
      // the same line only to each other, and the others are aligned alone.
      match_.assign(oldLines_.size(), kUnmatched);
      const bool both = !oldLines_.empty() && !newLines_.empty();
      const std::size_t skip = both ? 1 : 0;
      uncompared_.assign(oldLines_.size(), false);
      lookAlike_.assign(oldLines_.size(), false);
      const Alignment rest = AlignLinesFully(
          {olderIds.begin() + static_cast<std::ptrdiff_t>(std::min(skip, olderIds.size())),
           olderIds.end()},
          {newerIds.begin() + static_cast<std::ptrdiff_t>(std::min(skip, newerIds.size())),
           newerIds.end()},
          false);
      for (std::size_t o = 0; o < rest.match.size(); ++o) {
        if (rest.match[o] != kUnmatched)
          match_[o + skip] = rest.match[o] + static_cast<std::int64_t>(skip);
        uncompared_[o + skip] = rest.uncompared[o];
        lookAlike_[o + skip] = rest.lookAlike[o];
      }
      if (both && oldLines_.front() == newLines_.front()) match_[0] = 0;
    }
    newMatched_.assign(newLines_.size(), kUnmatched);
    for (std::size_t o = 0; o < match_.size(); ++o)
      if (match_[o] != kUnmatched) newMatched_[static_cast<std::size_t>(match_[o])] = o;
  }

  static std::int64_t CrsIn(const std::vector<std::string_view>& lines) {
    const bool lastOpen = !lines.empty() && lines.back().back() != '\r';
    return static_cast<std::int64_t>(lines.size()) - (lastOpen ? 1 : 0);
  }

  // Where a line counted through the modules as they are now lies.
  Location NewPlace(std::int64_t line) const {
    const auto through = std::lower_bound(crsThrough_.begin(), crsThrough_.end(), line);
    const std::size_t module = static_cast<std::size_t>(through - crsThrough_.begin());
    const std::int64_t before = module == 0 ? 0 : crsThrough_[module - 1];
    return Location{modules_[module], static_cast<std::int32_t>(line - before)};
  }

  // The module of the list now a middle line of the new side is in: the
  // one that holds its last byte.
  std::size_t NewModuleOf(std::size_t element) const {
    const std::string_view line = newLines_[element];
    const std::size_t last =
        static_cast<std::size_t>(line.data() - modulesRest_.view().data()) + line.size() - 1;
    return differsIn_ +
           static_cast<std::size_t>(std::upper_bound(restEnds_.begin(), restEnds_.end(), last) -
                                    restEnds_.begin());
  }

  // The number of a middle line of the new side, counted through the
  // modules now.
  std::int64_t NewLineOf(std::size_t element) const {
    return crs_ + static_cast<std::int64_t>(element) + 1;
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
    for (std::size_t j = 0; j < newLines_.size() && named; ++j) {
      const std::int64_t o = newMatched_[j];
      if (o == kUnmatched) inside(NewModuleOf(j));
      if (o != kUnmatched && o < lastOld) named = false;
      if (o != kUnmatched) lastOld = std::max(lastOld, o);
    }
    // The old lines gone, a run at a time: between which lines now.
    std::vector<std::size_t> unmatchedBefore(newLines_.size() + 1, 0);
    for (std::size_t j = 0; j < newLines_.size(); ++j)
      unmatchedBefore[j + 1] = unmatchedBefore[j] + (newMatched_[j] == kUnmatched ? 1 : 0);
    std::int64_t np = -1;  // the new line of the last old line matched
    for (std::size_t o = 0; o < oldLines_.size() && named;) {
      if (match_[o] != kUnmatched) {
        np = match_[o++];
        continue;
      }
      std::size_t q = o + 1;
      while (q < oldLines_.size() && match_[q] == kUnmatched) ++q;
      const std::int64_t nq =
          q < oldLines_.size() ? match_[q] : static_cast<std::int64_t>(newLines_.size());
      o = q;
      // Replaced by new lines: put to their module above.
      if (np + 1 < nq && unmatchedBefore[static_cast<std::size_t>(nq)] >
                             unmatchedBefore[static_cast<std::size_t>(np + 1)])
        continue;
      // (Past the stretch's edges lie lines paired by their place alone,
      // which may be look-alikes of another module's: no neighbours.)
      const std::size_t before = np >= 0 ? NewModuleOf(static_cast<std::size_t>(np)) : kEdge;
      const std::size_t after =
          q < oldLines_.size() ? NewModuleOf(static_cast<std::size_t>(nq)) : kEdge;
      inside(before == after ? before : kEdge);
    }
    if (named && in && *in < modules_.size()) return {Change::Kind::kModuleChanged, modules_[*in]};
    return {Change::Kind::kModulesChanged, ""};
  }

  // A change before the line's place: none when every middle line is the
  // next line of the colony.
  std::optional<Change> FirstChange() const {
    std::size_t expected = 0;
    for (std::size_t j = 0; j < newLines_.size(); ++j) {
      if (newMatched_[j] != static_cast<std::int64_t>(expected)) return KnownChange();
      ++expected;
    }
    if (expected < oldLines_.size()) return KnownChange();
    return std::nullopt;
  }

  platform::Result<FollowedLine> Answer() {
    if (line_ > colonyLines_) {
      out_.fate = FollowedLine::Fate::kPastTheEnd;
      out_.colonyLines = colonyLines_;
      out_.change = FirstChange();
      return out_;
    }
    const std::int64_t k = line_ - crs_;  // 1 or more: the walk stopped before the line
    if (k > oldMiddleCrs_) {
      // In the common end.
      return Same(crs_ + newMiddleCrs_ + (k - oldMiddleCrs_));
    }
    const std::size_t element = static_cast<std::size_t>(k - 1);
    if (match_[element] != kUnmatched) {
      out_.lookAlike = lookAlike_[element];
      return Same(NewLineOf(static_cast<std::size_t>(match_[element])));
    }
    // Never compared: the count puts it where it is now, if anywhere.
    if (uncompared_[element]) {
      out_.fate = FollowedLine::Fate::kNotFollowed;
      if (line_ <= modulesLines_) {
        out_.nowLine = line_;
        out_.now = NewPlace(line_);
      }
      out_.change = FirstChange();
      return out_;
    }
    return Unmatched(element);
  }

  platform::Result<FollowedLine> Same(std::int64_t line) {
    out_.fate = FollowedLine::Fate::kSame;
    out_.nowLine = line;
    out_.now = NewPlace(line);
    out_.change = FirstChange();
    return out_;
  }

  platform::Result<FollowedLine> Placed(FollowedLine::Fate fate, std::int64_t line) {
    out_.fate = fate;
    out_.nowLine = line;
    out_.now = NewPlace(line);
    out_.change = Change{Change::Kind::kModuleChanged, out_.now->module};
    return out_;
  }

  // A line of the colony that is no line of the modules now: edited, when
  // a new line takes its place between the same neighbours; else deleted,
  // and the line after it is where it was.
  platform::Result<FollowedLine> Unmatched(std::size_t element) {
    // Its nearest neighbours that are lines still, and where they are: the
    // walked lines before the middle, the common end after it.
    std::int64_t p = static_cast<std::int64_t>(element) - 1;
    while (p >= 0 && match_[static_cast<std::size_t>(p)] == kUnmatched) --p;
    std::size_t q = element + 1;
    while (q < oldLines_.size() && match_[q] == kUnmatched) ++q;
    const std::int64_t np = p >= 0 ? match_[static_cast<std::size_t>(p)] : -1;
    const std::int64_t nq =
        q < oldLines_.size() ? match_[q] : static_cast<std::int64_t>(newLines_.size());

    std::optional<std::int64_t> edited;
    if (np < nq) {
      std::vector<std::size_t> free;
      for (std::int64_t j = np + 1; j < nq; ++j)
        if (newMatched_[static_cast<std::size_t>(j)] == kUnmatched)
          free.push_back(static_cast<std::size_t>(j));
      const std::size_t nth = static_cast<std::size_t>(static_cast<std::int64_t>(element) - p - 1);
      if (nth < free.size() && newLines_[free[nth]].back() == '\r') edited = NewLineOf(free[nth]);
    }
    // The line after it now, and the one before it, if there are such.
    const std::int64_t lines = modulesLines_;
    std::optional<std::int64_t> after =
        nq < static_cast<std::int64_t>(newLines_.size())
            ? std::optional<std::int64_t>(NewLineOf(static_cast<std::size_t>(nq)))
            : std::optional<std::int64_t>(crs_ + newMiddleCrs_ + 1);
    if (*after > lines) after.reset();
    std::optional<std::int64_t> before =
        np >= 0 ? std::optional<std::int64_t>(NewLineOf(static_cast<std::size_t>(np)))
                : std::optional<std::int64_t>(crs_);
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
    return static_cast<std::size_t>(std::lower_bound(crsThrough_.begin(), crsThrough_.end(), line) -
                                    crsThrough_.begin());
  }

  const std::vector<std::string>& modules_;
  const std::int32_t line_;
  const FollowOptions& options_;
  // The glue's record, while it describes the colony; and whether the
  // modules walked lie where it put them (the next one's start).
  std::optional<GlueRecord> record_;
  bool placesAgree_ = true;
  std::uint64_t recordStart_ = 0;
  FollowedLine out_;

  platform::File colony_;
  std::unique_ptr<char, FreeBuffer> buffer_;
  std::uint64_t colonyRead_ = 0;
  std::optional<std::string> colonyFailure_;

  // The walk: CRs and bytes walked through, the same on both sides; the
  // CRs through each module walked whole; the module of the last byte
  // walked; the line that goes on past the last byte walked.
  std::int64_t crs_ = 0;
  std::uint64_t walked_ = 0;
  std::vector<std::int64_t> crsThrough_;
  std::size_t lastWalked_ = 0;
  std::string carry_;
  bool carryWhole_ = true;

  // Past the first byte that differs: the module it is in (the list's
  // size: past its end), the rest of both sides, where each module's rest
  // ends, and the lines between the common start and the common end.
  std::size_t differsIn_ = 0;
  std::uint64_t moduleStart_ = 0;  // walked_ when its module began
  std::uint64_t moduleRead_ = 0;   // the bytes of its module read so far
  std::int64_t colonyCrs_ = 0;     // the colony's CRs, counted as it passes
  bool aligned_ = false;           // the middle is aligned, the counts made
  Bytes colonyRest_, modulesRest_;
  std::vector<std::size_t> restEnds_;
  std::vector<std::string_view> oldLines_, newLines_;
  std::string firstOld_, firstNew_;
  std::int64_t oldMiddleCrs_ = 0, newMiddleCrs_ = 0;
  std::int64_t modulesLines_ = 0, colonyLines_ = 0;
  std::vector<std::int64_t> match_, newMatched_;
  std::vector<bool> uncompared_, lookAlike_;
};

}  // namespace

platform::Result<std::optional<Location>> Locate(const std::vector<std::string>& modules,
                                                 std::int32_t line) {
  using Found = std::optional<Location>;
  if (line <= 0) return Found{};
  platform::ChunkReader reader;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    auto in = project::OpenModule(modules, i);
    if (!in) return in.error();
    std::int64_t local = 0;
    auto read = reader.ForEachChunk(*in, [&](std::string_view chunk) {
      const auto [lines, bytes] = CountLines(chunk, line - total);
      local += lines;
      total += lines;
      return total < line;
    });
    if (!read) return read.error().As(project::kCannotReadModule);
    if (total == line) return Found{Location{modules[i], static_cast<std::int32_t>(local)}};
  }
  return Found{};
}

platform::Result<FollowedLine> FollowLine(const std::string& colonyPath,
                                          const std::vector<std::string>& modules,
                                          std::int32_t line, const FollowOptions& options) {
  return Follower(colonyPath, modules, line, options).Run();
}

}  // namespace colony
