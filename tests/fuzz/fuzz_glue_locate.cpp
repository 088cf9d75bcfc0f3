// Holds Glue, Locate and FollowLine to a model. The input makes a few
// modules (any bytes: CR, LF and CR LF mixed, empty ones, one listed twice, a
// missing one, the glued colony itself) in a folder of this process's own,
// glues them and asks where a line of the colony came from, and where it is
// now. The model knows the modules' bytes and counts the CRs of the glued
// bytes directly:
//   - Glue: the colony is the modules' bytes in order, and gluing again
//     gives the same bytes; a glue refused for the first module that cannot
//     be read names it and leaves the folder as it was (an earlier colony
//     whole, no colony and no temporary file where there was none);
//   - Locate: the same module and local line, or the same "not found", or
//     the same refusal naming the first missing module before the match;
//   - FollowLine, whatever the colony and the modules: a line found the same
//     is a line of the modules with its bytes (the CR LF's LF aside), at the
//     place the count gives its number; past the end is the colony's count;
//     a colony that is the modules' bytes gives every line where the count
//     does, unmoved;
//   - and after the glue the player edits the modules (the edit script
//     below): the model tags every line of the colony with its number and
//     carries the tag with the line through inserts, deletes, edits, moves,
//     modules reordered, added and removed. Every line found again is where
//     its tag is (exactly, when its bytes are the only such line before and
//     after); one edited or deleted is never found the same unless its bytes
//     are another line's; one edited in place, or deleted, between two
//     neighbours that stayed and are the only such lines, is said edited
//     there, or deleted with the neighbour after it (or, where they are in
//     two modules, in no module, or with the list glued known, deleted at
//     its module's end); one whose module was removed is in no module,
//     with the list glued known. Each line is followed as colony locate
//     follows it and as the window that glued it does.
//
// Input: byte 0, the line (below 0xF0: that value - 8; else the int32 of the
// next four bytes, little-endian); byte 1, options (kNamedTemporaryFiles,
// kEarlierColony, kEditAfterGlue, and above those the number of edits);
// with kEditAfterGlue, three bytes per edit (Edit); then pieces split at
// 0xFF: the earlier colony's bytes when there is one, then one piece per
// module, its first byte the kind (Kind) and the rest its bytes.
//
// `fuzz_glue_locate --write-seeds=DIR` writes a few such inputs into DIR and
// ends: the corpus starts from them.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "colony/glue_record.h"
#include "colony/gluer.h"
#include "colony/locator.h"
#include "platform/file.h"
#include "project/module_file.h"
#include "seeds.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '\xFF';
constexpr std::uint8_t kNamedTemporaryFiles = 1;  // AtomicFile as without O_TMPFILE
constexpr std::uint8_t kEarlierColony = 2;        // a colony glued before is there
constexpr std::uint8_t kEditAfterGlue = 4;        // the modules edited after the glue
constexpr unsigned kEditsShift = 3;               // the options' bits above: how many edits
constexpr std::size_t kMostModules = 16;
// What the repeated modules (Kind::kLarge) may add up to in one input: enough
// to cross the reader's chunks, little enough to keep the target fast.
constexpr std::size_t kLargeBytes = 640 * 1024;

// A piece's first byte, modulo 8 (the bits above are the kind's argument).
enum Kind : std::uint8_t {
  // 0 to 3: a module of the piece's bytes (most pieces are).
  kListedAgain = 4,  // a module listed before, chosen by the argument
  kMissing = 5,      // no such file; with the argument odd, an empty path
  kTheColony = 6,    // the glued colony's own path
  kLarge = 7,        // the piece's bytes doubled up to (argument + 1) * 16 KiB
};

// Where the modules are: a folder of this process's own, in memory where
// the system has one.
std::string folder;

void RemoveFolder() {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_glue_locate: %s (the files are in %s)\n", what.c_str(),
               folder.c_str());
  std::abort();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

void WriteAll(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) Fail("cannot write " + path);
}

std::set<std::string> Listing() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The case the input describes, as the model knows it.
struct Case {
  std::int32_t line = 0;
  std::string project, colony;
  std::optional<std::string> earlierColony;  // its bytes
  std::vector<std::string> modules;          // the list handed to Glue and Locate
  // Per list entry: its bytes, or nullopt when it cannot be read.
  std::vector<std::optional<std::string>> bytes;
  // Per list entry: whether it is the glued colony's path, which Glue
  // refuses whether or not it can be read.
  std::vector<bool> isColony;
  std::set<std::string> files;  // the names written into the folder
  unsigned options = 0;
  // The glued colony's bytes as Locate finds it: the glue's, or the earlier
  // colony's when the glue was refused.
  std::optional<std::string> colonyBytes;
  // What the glue made, when it glued.
  std::optional<colony::GluedList> glued;
  // The player's edits after the glue, three bytes each (Edit).
  std::vector<std::array<std::uint8_t, 3>> edits;
};

Case Decode(std::string_view input) {
  Case c;
  c.project = folder + "/p.txp";
  c.colony = colony::GluedColonyPath(c.project);
  const auto byteAt = [&](std::size_t i) -> std::uint8_t {
    return i < input.size() ? static_cast<std::uint8_t>(input[i]) : 0;
  };
  std::size_t at = 2;
  if (byteAt(0) < 0xF0) {
    c.line = byteAt(0) - 8;
  } else {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= std::uint32_t{byteAt(1 + i)} << (8 * i);
    c.line = static_cast<std::int32_t>(bits);
    at = 6;
  }
  const std::uint8_t options = byteAt(at - 1);
  c.options = options;
  platform::detail::ForceNamedTemporaryFiles((options & kNamedTemporaryFiles) != 0);
  if (options & kEditAfterGlue) {
    for (unsigned i = 0; i < (options >> kEditsShift); ++i, at += 3)
      c.edits.push_back({byteAt(at), byteAt(at + 1), byteAt(at + 2)});
  }
  input.remove_prefix(std::min(at, input.size()));

  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find(kSeparator, start);
    pieces.push_back(input.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::size_t next = 0;
  if (options & kEarlierColony) c.earlierColony = std::string(pieces[next++]);

  std::size_t large = 0;
  std::vector<std::size_t> written;  // indexes into modules of the files written
  for (; next < pieces.size() && c.modules.size() < kMostModules; ++next) {
    std::string_view piece = pieces[next];
    const std::uint8_t head = piece.empty() ? 0 : static_cast<std::uint8_t>(piece[0]);
    if (!piece.empty()) piece.remove_prefix(1);
    const unsigned kind = head % 8u, argument = head / 8u;
    if (kind == kListedAgain && !written.empty()) {
      const std::size_t again = written[argument % written.size()];
      c.modules.push_back(c.modules[again]);
      c.bytes.push_back(c.bytes[again]);
      c.isColony.push_back(false);
    } else if (kind == kMissing) {
      c.modules.push_back(argument % 2 ? "" : folder + "/gone" + std::to_string(next) + ".txm");
      c.bytes.push_back(std::nullopt);
      c.isColony.push_back(false);
    } else if (kind == kTheColony) {
      c.modules.push_back(c.colony);
      c.bytes.push_back(c.earlierColony);  // what Locate reads after a refused glue
      c.isColony.push_back(true);
    } else {
      std::string bytes(piece);
      if (kind == kLarge && !piece.empty()) {
        const std::size_t wanted =
            std::min<std::size_t>((argument + 1) * 16 * 1024, kLargeBytes - large);
        while (bytes.size() * 2 <= wanted) bytes += bytes;
        large += bytes.size() - piece.size();
      }
      const std::string name = "m" + std::to_string(next) + ".txm";
      WriteAll(folder + "/" + name, bytes);
      c.files.insert(name);
      written.push_back(c.modules.size());
      c.modules.push_back(folder + "/" + name);
      c.bytes.push_back(std::move(bytes));
      c.isColony.push_back(false);
    }
  }
  if (c.earlierColony) {
    WriteAll(c.colony, *c.earlierColony);
    c.files.insert(fs::path(c.colony).filename().string());
  }
  c.colonyBytes = c.earlierColony;
  return c;
}

// The first list entry that cannot be read, if any.
std::optional<std::size_t> FirstUnreadable(const Case& c) {
  for (std::size_t i = 0; i < c.bytes.size(); ++i)
    if (!c.bytes[i]) return i;
  return std::nullopt;
}

// The first list entry Glue refuses: one that cannot be read, or the glued
// colony itself (even the earlier one, which would glue itself in).
std::optional<std::size_t> FirstRefusedByGlue(const Case& c) {
  for (std::size_t i = 0; i < c.bytes.size(); ++i)
    if (!c.bytes[i] || c.isColony[i]) return i;
  return std::nullopt;
}

// Whether error is the refusal of the list's entry i, named as the user
// knows it: by its path, or by its number when the path is empty.
bool NamesModule(const platform::Error& error, const Case& c, std::size_t i) {
  if (!c.modules[i].empty()) return error.file == c.modules[i];
  return error.file.empty() &&
         error.what == std::string(project::kCannotReadModule) + " №" + std::to_string(i + 1);
}

std::string Describe(const platform::Error& error) {
  return "'" + error.what + "' '" + error.file + "' '" + error.reason + "'";
}

void CheckGlue(Case& c) {
  const std::optional<std::size_t> unreadable = FirstRefusedByGlue(c);
  auto glued = colony::Glue(c.project, c.modules);
  if (unreadable) {
    if (glued) Fail("glued although module " + std::to_string(*unreadable + 1) + " cannot be read");
    if (!NamesModule(glued.error(), c, *unreadable))
      Fail("the refused glue does not name module " + std::to_string(*unreadable + 1) + ": " +
           Describe(glued.error()));
    // Nothing left behind and nothing lost.
    if (Listing() != c.files) Fail("a refused glue changed the folder's files");
    if (c.earlierColony && ReadAll(c.colony) != *c.earlierColony)
      Fail("a refused glue changed the earlier colony");
    return;
  }
  if (!glued) Fail("glue refused: " + Describe(glued.error()));
  if (*glued != c.colony) Fail("glued into " + *glued + ", not " + c.colony);
  std::string expected;
  for (const auto& bytes : c.bytes) expected += *bytes;
  c.colonyBytes = expected;
  if (ReadAll(c.colony) != expected) Fail("the colony is not the modules' bytes in order");
  std::set<std::string> files = c.files;
  files.insert(fs::path(c.colony).filename().string());
  files.insert(fs::path(colony::RecordPath(c.colony)).filename().string());
  if (Listing() != files) Fail("gluing left other files than the colony and its record");
  // The loop players live in: glue again over the colony just made.
  auto again = colony::GlueList(c.project, c.modules);
  if (!again) Fail("gluing again was refused");
  c.glued = std::move(*again);
  if (ReadAll(c.colony) != expected) Fail("gluing again gave other bytes");
  if (Listing() != files) Fail("gluing again left other files than the colony and its record");
}

// What Locate is to answer.
struct Answer {
  std::optional<colony::Location> location;
  std::optional<std::size_t> refusal;  // the list entry the refusal names
};

// Walks the glued bytes, the modules' bytes laid end to end, to the line-th
// CR; the module is the one whose bytes hold that CR, the local line its
// CRs up to there. The walk ends at the first module that cannot be read.
Answer Model(const Case& c) {
  if (c.line <= 0) return {};
  std::string glued;
  std::vector<std::size_t> starts;  // where each module begins in glued
  const std::optional<std::size_t> unreadable = FirstUnreadable(c);
  const std::size_t readable = unreadable.value_or(c.bytes.size());
  for (std::size_t i = 0; i < readable; ++i) {
    starts.push_back(glued.size());
    glued += *c.bytes[i];
  }
  std::int64_t crs = 0;
  for (std::size_t at = 0; at < glued.size(); ++at) {
    if (glued[at] != '\r' || ++crs < c.line) continue;
    std::size_t module = starts.size() - 1;
    while (starts[module] > at) --module;
    std::int32_t local = 0;
    for (std::size_t k = starts[module]; k <= at; ++k) local += glued[k] == '\r';
    return {colony::Location{c.modules[module], local}, std::nullopt};
  }
  return {std::nullopt, unreadable};
}

std::string Describe(const std::optional<colony::Location>& location) {
  if (!location) return "not found";
  return "'" + location->module + "' line " + std::to_string(location->line);
}

// Text as lines the way the count has them: each ends with its CR, and
// holds the bytes after the CR before it.
struct Lines {
  explicit Lines(std::string_view text) {
    const auto crs = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    lines.reserve(crs);
    ends.reserve(crs);
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text[at] != '\r') continue;
      lines.push_back(text.substr(start, at + 1 - start));
      ends.push_back(at);
      start = at + 1;
    }
  }
  // A line as FollowLine compares it: the LF of the CR LF before it is not
  // its own.
  static std::string_view Identity(std::string_view line) {
    if (!line.empty() && line.front() == '\n') line.remove_prefix(1);
    return line;
  }
  std::string_view Id(std::int64_t line) const {
    return Identity(lines[static_cast<std::size_t>(line - 1)]);
  }
  std::int64_t Count(std::string_view id) const {
    std::int64_t n = 0;
    for (std::string_view line : lines) n += Identity(line) == id;
    return n;
  }
  std::int64_t size() const { return static_cast<std::int64_t>(lines.size()); }
  std::vector<std::string_view> lines;
  std::vector<std::size_t> ends;  // each line's CR
};

// Text as an editor shows it: lines ended by CR LF, CR or LF, without their
// ends.
std::vector<std::string_view> EditorLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A line of the glued colony as the editor shows it in its module: the
// text before its CR, back to the line end or the module's start before it.
std::string_view EditorText(std::string_view colony, std::size_t cr, std::size_t moduleStart) {
  std::size_t from = cr;
  while (from > moduleStart && colony[from - 1] != '\r' && colony[from - 1] != '\n') --from;
  return colony.substr(from, cr - from);
}

// The lines line-1..line+1 of lines, escaped, for a failure's words.
std::string Around(const Lines& lines, std::int64_t line) {
  std::string out;
  for (std::int64_t l = line - 1; l <= line + 1; ++l) {
    out += " [";
    if (l >= 1 && l <= lines.size())
      for (const char ch : Lines::Identity(lines.lines[static_cast<std::size_t>(l - 1)])) {
        if (ch >= 0x20 && ch < 0x7F) {
          out += ch;
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(ch));
          out += hex;
        }
      }
    out += "]";
  }
  return out;
}

// How often id is a line of lines that lies in the stretch from..to (its
// CR at or past from, its start at or before to).
std::int64_t InStretch(const Lines& lines, std::string_view id, std::size_t from, std::size_t to) {
  std::int64_t n = 0;
  for (std::size_t i = 0; i < lines.lines.size(); ++i) {
    const std::size_t start = i == 0 ? 0 : lines.ends[i - 1] + 1;
    if (lines.ends[i] >= from && start <= to && Lines::Identity(lines.lines[i]) == id) ++n;
  }
  return n;
}

// Where line number `line` of the modules' bytes laid end to end is, as the
// count puts it: the module (list entry) holding its CR, its CRs there.
struct Places {
  Places(const std::vector<std::string>& modules, const std::vector<std::string>& bytes)
      : list(modules) {
    std::int64_t crs = 0;
    for (const std::string& module : bytes) {
      crs += std::count(module.begin(), module.end(), '\r');
      through.push_back(crs);
    }
  }
  std::size_t ModuleOf(std::int64_t line) const {
    return static_cast<std::size_t>(std::lower_bound(through.begin(), through.end(), line) -
                                    through.begin());
  }
  colony::Location Of(std::int64_t line) const {
    const std::size_t m = ModuleOf(line);
    return {list[m], static_cast<std::int32_t>(line - (m == 0 ? 0 : through[m - 1]))};
  }
  const std::vector<std::string>& list;
  std::vector<std::int64_t> through;  // CRs through each entry
};

std::string Describe(const colony::FollowedLine& f) {
  std::string out = "fate " + std::to_string(static_cast<int>(f.fate));
  if (f.recorded) out += " (recorded)";
  if (f.lookAlike) out += " look-alike";
  if (f.now) out += " now " + Describe(f.now) + " (line " + std::to_string(f.nowLine) + ")";
  if (f.lastInModule) out += " last in its module";
  if (f.before) out += " before " + Describe(f.before);
  if (f.fate == colony::FollowedLine::Fate::kPastTheEnd)
    out += " colony lines " + std::to_string(f.colonyLines);
  return out;
}

using Fate = colony::FollowedLine::Fate;

// A colony of the large modules: each follow of it allocates tens of
// megabytes, which ASan holds in quarantine, so it is followed less.
bool Large(const std::string& colonyBytes) { return colonyBytes.size() > 64 * 1024; }

// FollowLine for line of the colony with bytes `colony`, against the list
// now with its bytes (each readable), and what holds whatever changed: a
// line found the same has its bytes at the count's place for its number;
// past the end is the colony's count; a colony that is the modules' bytes
// finds every line where the count does.
// The two sides as the checks see them, made once for all the lines
// followed.
struct Sides {
  Sides(const std::string& colony, std::vector<std::string> modules,
        std::vector<std::string> moduleBytes)
      : colonyBytes(colony),
        list(std::move(modules)),
        bytes(std::move(moduleBytes)),
        text(Joined(bytes)),
        old(colonyBytes),
        now(text),
        places(list, bytes) {}
  static std::string Joined(const std::vector<std::string>& bytes) {
    std::string out;
    for (const std::string& module : bytes) out += module;
    return out;
  }
  const std::string& colonyBytes;
  const std::vector<std::string> list, bytes;
  const std::string text;
  const Lines old, now;
  const Places places;
};

// Where each glued module's bytes begin in the colony (and the last ends).
std::vector<std::size_t> GluedStarts(const Case& c) {
  std::vector<std::size_t> starts{0};
  for (std::uint64_t size : c.glued->sizes) starts.push_back(starts.back() + size);
  return starts;
}

// Followed with the glue's record, inside its own module: a line found the
// same is a line of its module now with the same text, at a line its
// module has; one of the list glued, the same as then, is found unmoved.
colony::FollowedLine CheckRecorded(const Case& c, const Sides& sides, std::int32_t line,
                                   const colony::FollowedLine& f, const std::string& said) {
  const std::vector<std::size_t> starts = GluedStarts(c);
  const std::size_t cr = sides.old.ends[static_cast<std::size_t>(line - 1)];
  const std::size_t glued =
      static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), cr) -
                               starts.begin()) -
      1;
  if (!f.then || f.then->module != c.glued->modules[glued])
    Fail(said + "not said to be of its glued module " + c.glued->modules[glued]);
  if (f.fate == Fate::kGone) {
    if (std::find(sides.list.begin(), sides.list.end(), f.then->module) != sides.list.end())
      Fail(said + "gone, yet its module is listed");
    return f;
  }
  if (!f.now) Fail(said + "no place");
  const auto listed = std::find(sides.list.begin(), sides.list.end(), f.now->module);
  if (listed == sides.list.end()) Fail(said + "a module not listed");
  const std::vector<std::string_view> lines =
      EditorLines(sides.bytes[static_cast<std::size_t>(listed - sides.list.begin())]);
  if (f.now->line < 1 || (f.now->line > static_cast<std::int32_t>(lines.size()) &&
                          !(lines.empty() && f.now->line == 1)))
    Fail(said + "a line its module does not have");
  if (f.fate == Fate::kSame && lines[static_cast<std::size_t>(f.now->line - 1)] !=
                                   EditorText(sides.colonyBytes, cr, starts[glued]))
    Fail(said + "found the same, its text is not");
  bool unchanged = sides.colonyBytes == sides.text && sides.list == c.glued->modules;
  for (std::size_t i = 0; unchanged && i < sides.bytes.size(); ++i)
    unchanged = sides.bytes[i].size() == c.glued->sizes[i];
  if (unchanged && (f.fate != Fate::kSame || f.nowLine != line || f.Moved() || f.lookAlike))
    Fail(said + "nothing changed, yet the line is not where it was");
  return f;
}

colony::FollowedLine CheckFollowed(const Case& c, const Sides& sides, std::int32_t line,
                                   bool recorded, const std::string& where) {
  const std::string& colonyBytes = sides.colonyBytes;
  const std::vector<std::string>& list = sides.list;
  colony::FollowOptions options;
  options.useRecord = recorded;
  auto followed = colony::FollowLine(c.colony, list, line, options);
  if (!followed) Fail(where + "FollowLine refused: " + Describe(followed.error()));
  const colony::FollowedLine& f = *followed;
  if (line > 0 && f.recorded != recorded) Fail(where + Describe(f) + ": the record not used");
  // The same answer when the bytes past the first difference are kept only
  // a little past each difference, and so read again whole (for the line
  // asked: each follow costs its buffers).
  if (!recorded && line == c.line && !Large(colonyBytes)) {
    options.keptPast = 3;
    auto again = colony::FollowLine(c.colony, list, line, options);
    if (!again) Fail(where + "read again whole, FollowLine refused: " + Describe(again.error()));
    if (again->fate != f.fate || again->now != f.now || again->nowLine != f.nowLine ||
        again->then != f.then || again->before != f.before || again->change != f.change ||
        again->colonyLines != f.colonyLines || again->lastInModule != f.lastInModule)
      Fail(where + Describe(f) + ": read again whole, " + Describe(*again));
  }
  const Lines& old = sides.old;
  const Lines& now = sides.now;
  const Places& places = sides.places;
  const std::string said = where + Describe(f) + ": ";
  if (line <= 0) {
    if (f.fate != Fate::kNoLine) Fail(said + "a line below 1 was looked for");
    return f;
  }
  if (line > old.size()) {
    if (f.fate != Fate::kPastTheEnd || f.colonyLines != old.size())
      Fail(said + "not past the colony's " + std::to_string(old.size()) + " lines");
    return f;
  }
  if (f.fate != Fate::kSame && f.fate != Fate::kEdited && f.fate != Fate::kDeleted &&
      f.fate != Fate::kGone && f.fate != Fate::kNotFollowed)
    Fail(said + "a line of the colony is neither found, nor edited, deleted, gone or not followed");
  if (recorded) return CheckRecorded(c, sides, line, f, said);
  if (f.fate == Fate::kNotFollowed && f.now && *f.now != places.Of(line))
    Fail(said + "not followed, yet not where the count puts it");
  if (f.fate == Fate::kSame || f.fate == Fate::kEdited ||
      (f.fate == Fate::kDeleted && !f.lastInModule)) {
    if (!f.now || f.nowLine < 1 || f.nowLine > now.size())
      Fail(said + "no line of the modules now");
    if (*f.now != places.Of(f.nowLine))
      Fail(said + "the count puts line " + std::to_string(f.nowLine) + " at " +
           Describe(places.Of(f.nowLine)));
  }
  if (f.fate == Fate::kSame && old.Id(line) != now.Id(f.nowLine))
    Fail(said + "found the same, its bytes are not");
  if (colonyBytes == sides.text && (f.fate != Fate::kSame || f.nowLine != line || f.Moved()))
    Fail(said + "the colony is the modules' bytes, yet the line is not where the count puts it");
  return f;
}

void CheckLocate(const Case& c) {
  const Answer expected = Model(c);
  const std::string where = "line " + std::to_string(c.line) + ": ";
  auto located = colony::Locate(c.modules, c.line);
  if (expected.refusal) {
    if (located)
      Fail(where + "located (" + Describe(*located) + ") past a module that cannot be read");
    if (!NamesModule(located.error(), c, *expected.refusal))
      Fail(where + "the refusal does not name module " + std::to_string(*expected.refusal + 1) +
           ": " + Describe(located.error()));
    return;
  }
  if (!located) Fail(where + "refused: " + Describe(located.error()));
  if (*located != expected.location)
    Fail(where + "located " + Describe(*located) + ", the model " + Describe(expected.location));
  // Followed in the colony there is, when every module can be read.
  if (FirstUnreadable(c) || !c.colonyBytes) return;
  std::vector<std::string> bytes;
  for (const auto& module : c.bytes) bytes.push_back(*module);
  const Sides sides(*c.colonyBytes, c.modules, std::move(bytes));
  CheckFollowed(c, sides, c.line, false, where);
  if (c.glued && !Large(*c.colonyBytes)) CheckFollowed(c, sides, c.line, true, where);
}

// The edits a player makes after the glue, three bytes each: the kind
// (modulo 8), then two arguments that choose a module, a line, a place.
enum EditKind : std::uint8_t {
  kInsertNew,     // a new line
  kInsertCopy,    // a copy of a line that is there
  kDelete,        // a line deleted
  kEditLine,      // a line's bytes replaced, in its place
  kMoveLine,      // a line moved, within its module or to another
  kSwapModules,   // two modules' places in the list swapped
  kAddModule,     // a new module put in the list
  kRemoveModule,  // a module taken out of the list
};

// A module's bytes as lines that carry their tags: the number of the line
// of the colony whose CR the piece holds (0: new bytes; -1: a last line
// without a CR, which stays last).
struct Piece {
  std::string bytes;
  std::int64_t tag;
};
struct ModuleNow {
  std::string path;
  std::vector<Piece> pieces;
  std::size_t Lines() const {
    return pieces.size() - (!pieces.empty() && pieces.back().tag < 0 ? 1 : 0);
  }
};

struct Edited {
  std::vector<ModuleNow> modules;
  std::set<std::int64_t> editedInPlace;  // tags of lines whose bytes were replaced
};

Edited Edit(const Case& c) {
  Edited e;
  std::int64_t crs = 0;
  for (std::size_t i = 0; i < c.modules.size(); ++i) {
    ModuleNow m{c.modules[i], {}};
    const std::string& bytes = *c.bytes[i];
    std::size_t start = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] != '\r') continue;
      m.pieces.push_back({bytes.substr(start, at + 1 - start), ++crs});
      start = at + 1;
    }
    if (start < bytes.size()) m.pieces.push_back({bytes.substr(start), -1});
    e.modules.push_back(std::move(m));
  }
  int fresh = 0;
  auto newLine = [&] { return "\x01 edit " + std::to_string(++fresh) + "\r"; };
  for (const auto& edit : c.edits) {
    const unsigned kind = edit[0] % 8u, x = edit[1], y = edit[2];
    std::vector<ModuleNow>& ms = e.modules;
    const std::size_t count = ms.size();
    if (count == 0 && kind != kAddModule) continue;
    ModuleNow* m = count ? &ms[x % count] : nullptr;
    switch (kind) {
      case kInsertNew: {
        const std::size_t at = (x / count) % (m->Lines() + 1);
        m->pieces.insert(m->pieces.begin() + static_cast<std::ptrdiff_t>(at), {newLine(), 0});
        break;
      }
      case kInsertCopy: {
        std::vector<const Piece*> lines;
        for (const ModuleNow& other : ms)
          for (const Piece& piece : other.pieces)
            if (piece.tag >= 0) lines.push_back(&piece);
        if (lines.empty()) break;
        const std::string copy = lines[y % lines.size()]->bytes;
        const std::size_t at = (x / count) % (m->Lines() + 1);
        m->pieces.insert(m->pieces.begin() + static_cast<std::ptrdiff_t>(at), {copy, 0});
        break;
      }
      case kDelete:
      case kEditLine: {
        if (m->Lines() == 0) break;
        Piece& piece = m->pieces[y % m->Lines()];
        if (kind == kDelete) {
          m->pieces.erase(m->pieces.begin() + static_cast<std::ptrdiff_t>(y % m->Lines()));
        } else {
          if (piece.tag > 0) e.editedInPlace.insert(piece.tag);
          piece = {newLine(), 0};
        }
        break;
      }
      case kMoveLine: {
        if (m->Lines() == 0) break;
        const std::size_t from = (x / count) % m->Lines();
        const Piece moved = m->pieces[from];
        m->pieces.erase(m->pieces.begin() + static_cast<std::ptrdiff_t>(from));
        ModuleNow& to = ms[y % count];
        const std::size_t at = (y / count) % (to.Lines() + 1);
        to.pieces.insert(to.pieces.begin() + static_cast<std::ptrdiff_t>(at), moved);
        break;
      }
      case kSwapModules: std::swap(ms[x % count], ms[y % count]); break;
      case kAddModule: {
        ModuleNow added{folder + "/added" + std::to_string(++fresh) + ".txm", {}};
        for (unsigned i = 0; i <= y % 3; ++i) added.pieces.push_back({newLine(), 0});
        ms.insert(ms.begin() + static_cast<std::ptrdiff_t>(x % (count + 1)), std::move(added));
        break;
      }
      case kRemoveModule: ms.erase(ms.begin() + static_cast<std::ptrdiff_t>(x % count)); break;
    }
  }
  for (const ModuleNow& m : e.modules) {
    std::string bytes;
    for (const Piece& piece : m.pieces) bytes += piece.bytes;
    WriteAll(m.path, bytes);
  }
  return e;
}

// After the player's edits, each line of the colony (a few of a large one)
// followed with the list glued unknown and known, against the model that
// carried the lines' tags through the edits.
void CheckFollow(const Case& c) {
  if (c.edits.empty() || !c.glued || FirstRefusedByGlue(c)) return;
  // The model tags lines per file: a file listed twice would carry two.
  std::set<std::string> distinct(c.modules.begin(), c.modules.end());
  if (distinct.size() != c.modules.size()) return;
  const Edited e = Edit(c);
  std::vector<std::string> list, bytes;
  for (const ModuleNow& m : e.modules) {
    list.push_back(m.path);
    bytes.emplace_back();
    for (const Piece& piece : m.pieces) bytes.back() += piece.bytes;
  }
  const std::string& colonyBytes = *c.colonyBytes;
  const Sides sides(colonyBytes, list, bytes);
  const Lines& old = sides.old;
  const Lines& now = sides.now;
  const Places& places = sides.places;
  // Where each tag is now: the line number whose CR its piece holds.
  std::map<std::int64_t, std::int64_t> at;
  std::map<std::int64_t, std::int64_t> tagAt;  // the other way round
  {
    std::int64_t line = 0;
    for (const ModuleNow& m : e.modules)
      for (const Piece& piece : m.pieces) {
        if (piece.tag < 0) continue;
        ++line;
        if (piece.tag > 0) {
          at[piece.tag] = line;
          tagAt[line] = piece.tag;
        }
      }
  }
  // A line of the colony that is where its tag is, with the same bytes,
  // and the only such line before and after: FollowLine must find it there.
  auto sure = [&](std::int64_t line) -> std::optional<std::int64_t> {
    if (line < 1 || line > old.size()) return std::nullopt;
    const auto it = at.find(line);
    if (it == at.end() || old.Id(line) != now.Id(it->second)) return std::nullopt;
    if (old.Count(old.Id(line)) != 1 || now.Count(old.Id(line)) != 1) return std::nullopt;
    return it->second;
  };
  // With the record: a line whose tag is in its glued module still, the
  // module listed once, its text there once then and now.
  const std::vector<std::size_t> starts = GluedStarts(c);
  auto sureInModule = [&](std::int64_t line) -> std::optional<std::int64_t> {
    if (line < 1 || line > old.size()) return std::nullopt;
    const auto it = at.find(line);
    if (it == at.end() || old.Id(line) != now.Id(it->second)) return std::nullopt;
    const std::size_t cr = old.ends[static_cast<std::size_t>(line - 1)];
    const std::size_t k = static_cast<std::size_t>(
                              std::upper_bound(starts.begin(), starts.end(), cr) - starts.begin()) -
                          1;
    const std::size_t m = places.ModuleOf(it->second);
    if (list[m] != c.glued->modules[k] || std::count(list.begin(), list.end(), list[m]) != 1)
      return std::nullopt;
    const std::string_view text = EditorText(colonyBytes, cr, starts[k]);
    const auto then =
        EditorLines(std::string_view(colonyBytes).substr(starts[k], starts[k + 1] - starts[k]));
    const auto nowLines = EditorLines(bytes[m]);
    if (std::count(then.begin(), then.end(), text) != 1 ||
        std::count(nowLines.begin(), nowLines.end(), text) != 1)
      return std::nullopt;
    return it->second;
  };
  // Where the colony and the modules now first differ.
  std::size_t commonStart = 0;
  while (commonStart < colonyBytes.size() && commonStart < sides.text.size() &&
         colonyBytes[commonStart] == sides.text[commonStart])
    ++commonStart;
  // Where the bytes the same at the end begin, in the colony.
  std::size_t commonEnd = colonyBytes.size();
  for (std::size_t same = 0; commonEnd > commonStart && same < sides.text.size() &&
                             colonyBytes[commonEnd - 1] == sides.text[sides.text.size() - 1 - same];
       ++same)
    --commonEnd;
  // The glued module a line of the colony was in.
  auto gluedModuleOf = [&](std::int64_t line) {
    std::size_t cr = old.ends[static_cast<std::size_t>(line - 1)], start = 0;
    for (std::size_t i = 0; i < c.glued->sizes.size(); ++i) {
      start += c.glued->sizes[i];
      if (cr < start) return c.glued->modules[i];
    }
    return c.glued->modules.back();
  };
  auto listed = [&](const std::string& path) {
    return std::find(list.begin(), list.end(), path) != list.end();
  };

  // Each line is a FollowLine of its own: of a large colony only the line
  // asked, as colony locate follows it.
  std::vector<std::int64_t> lines;
  const std::int64_t most = 24;
  if (Large(colonyBytes)) {
    lines.push_back(c.line);
  } else if (old.size() <= most) {
    for (std::int64_t line = 1; line <= old.size() + 1; ++line) lines.push_back(line);
  } else {
    for (std::int64_t k = 0; k <= most; ++k) lines.push_back(1 + k * (old.size() - 1) / most);
    lines.push_back(c.line);
  }
  for (const std::int64_t line64 : lines) {
    if (line64 < INT32_MIN || line64 > INT32_MAX) continue;
    const auto line = static_cast<std::int32_t>(line64);
    for (const bool known : {false, true}) {
      if (known && Large(colonyBytes)) continue;
      const std::string where = "after the edits, line " + std::to_string(line) +
                                (known ? " (with the glue's record)" : "") + ": ";
      const colony::FollowedLine f = CheckFollowed(c, sides, line, known, where);
      if (line < 1 || line > old.size()) continue;
      const std::string said = where + Describe(f) + ": ";
      if (const auto there = known ? sureInModule(line) : sure(line)) {
        if (f.fate != Fate::kSame || f.nowLine != *there)
          Fail(said + "its tag is at line " + std::to_string(*there));
        continue;
      }
      // Without the record, a line that is still there and found silently
      // in the stretch that differs (past the bytes the same at the start,
      // before those the same at the end, which are counted from there) is
      // never found as another line of the colony (a copy of its bytes
      // made since may be taken for it).
      const std::size_t cr = old.ends[static_cast<std::size_t>(line - 1)];
      const std::size_t lineStart =
          line == 1 ? 0 : old.ends[static_cast<std::size_t>(line - 2)] + 1;
      // (A line whose text is there once on each side of that stretch is
      // that line; of two lines with the same text and a line beside them
      // the same, in step, the colony alone cannot tell which is which.)
      const auto sameAround = [&](std::int64_t there) {
        for (const std::int64_t d : {-1, 1}) {
          const std::int64_t o = line + d, n = there + d;
          if (o >= 1 && o <= old.size() && n >= 1 && n <= now.size() && old.Id(o) == now.Id(n))
            return true;
        }
        return false;
      };
      if (!known && at.count(line) && old.Id(line) == now.Id(at[line]) && f.fate == Fate::kSame &&
          !f.lookAlike && tagAt.count(f.nowLine) && tagAt[f.nowLine] != line &&
          !sameAround(f.nowLine) && cr >= commonStart && lineStart < commonEnd &&
          (InStretch(old, old.Id(line), commonStart, commonEnd) > 1 ||
           InStretch(now, old.Id(line), commonStart,
                     sides.text.size() - (colonyBytes.size() - commonEnd)) > 1))
        Fail(said + "found silently in another place than its own, line " +
             std::to_string(at[line]) + Around(old, line) + " /" + Around(now, f.nowLine));
      if (at.count(line)) continue;  // there, but its bytes or their like changed
      // Gone from where it was: between two neighbours that stayed?
      const std::optional<std::int64_t> before = sure(line - 1), after = sure(line + 1);
      const bool nowhere = now.Count(old.Id(line)) == 0;
      if (known && nowhere && !listed(gluedModuleOf(line))) {
        if (f.fate != Fate::kGone) Fail(said + "its module was removed from the list");
        continue;
      }
      if (!before || !after || !nowhere) continue;
      // With the record a line is followed as the editor shows it: a line
      // the count has, holding LFs of its own, is several of the editor's.
      const auto plain = [&](std::int64_t l) {
        return old.Id(l).find('\n') == std::string_view::npos;
      };
      if (known && (!plain(line) || !plain(line - 1) || !plain(line + 1))) continue;
      // ...and its text, as the editor shows it, is nowhere in its module now.
      if (known) {
        const std::size_t k =
            static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), cr) -
                                     starts.begin()) -
            1;
        const auto it = std::find(list.begin(), list.end(), c.glued->modules[k]);
        if (it != list.end()) {
          const auto shown = EditorLines(bytes[static_cast<std::size_t>(it - list.begin())]);
          if (std::count(shown.begin(), shown.end(), EditorText(colonyBytes, cr, starts[k])) > 0)
            continue;
        }
      }
      // With the record, its neighbours count only inside its module, then
      // and now.
      const auto inItsModule = [&](std::int64_t l, std::int64_t there) {
        return gluedModuleOf(l) == gluedModuleOf(line) &&
               list[places.ModuleOf(there)] == gluedModuleOf(line);
      };
      if (known && !(inItsModule(line - 1, *before) && inItsModule(line + 1, *after))) continue;
      if (e.editedInPlace.count(line) && *after == *before + 2 &&
          old.Count(now.Id(*before + 1)) == 0) {
        if (f.fate != Fate::kEdited || f.nowLine != *before + 1)
          Fail(said + "edited in its place, line " + std::to_string(*before + 1));
        continue;
      }
      if (e.editedInPlace.count(line) || *after != *before + 1) continue;
      // Deleted between its neighbours, now side by side.
      const bool oneModule = places.ModuleOf(*before) == places.ModuleOf(*after);
      if (!known) {
        if (oneModule && (f.fate != Fate::kDeleted || f.nowLine != *after))
          Fail(said + "deleted before line " + std::to_string(*after) + " of its module");
        if (!oneModule && (f.fate != Fate::kGone || f.before != places.Of(*before)))
          Fail(said + "deleted at a module's edge, after " + Describe(places.Of(*before)));
        continue;
      }
      const std::string module = gluedModuleOf(line);
      if (f.fate != Fate::kDeleted || !f.now || f.now->module != module)
        Fail(said + "deleted from its module " + module);
      if (list[places.ModuleOf(*after)] == module && gluedModuleOf(line + 1) == module &&
          f.nowLine != *after)
        Fail(said + "deleted before line " + std::to_string(*after) + " of its module");
    }
  }
}

// A few inputs to start from, each described above it.
std::vector<std::string> Seeds() {
  using namespace std::string_literals;
  return {
      // line 3 of "a\r\nb\r\n" + "c\rd" + "\n\n": module 2, line 1
      "\x0B\x00"
      "\x00"
      "a\r\nb\r\n"
      "\xFF"
      "\x00"
      "c\rd"
      "\xFF"
      "\x00"
      "\n\n"s,
      // an empty module, one listed twice, line 4
      "\x0C\x00"
      "\x00"
      "x\r\n"
      "\xFF"
      "\x00"
      "\xFF"
      "\x01"
      "y\r"
      "\xFF"
      "\x04"
      "\xFF"
      "\x00"
      "z"s,
      // a missing module after the match and before it
      "\x09\x00"
      "\x00"
      "\r\r"
      "\xFF"
      "\x05"
      "\xFF"
      "\x00"
      "\r"s,
      "\x0B\x00"
      "\x00"
      "\r\r"
      "\xFF"
      "\x05"
      "\xFF"
      "\x00"
      "\r"s,
      // an empty path, the colony itself, over an earlier colony
      "\x09\x03"
      "old\r\n"
      "\xFF"
      "\x00"
      "\r\n"
      "\xFF"
      "\x0D"
      "\xFF"
      "\x06"s,
      // a large module across the reader's chunks, a line deep inside it
      "\xF0\x10\x00\x01\x00\x00"
      "\x00"
      "\n"
      "\xFF"
      "\x3F"
      "ab\rcd\r\n"
      "\xFF"
      "\x00"
      "\r"s,
      // nothing but the line
      "\x07\x00"s,
      // modules A, B, C of five lines, line 8 asked; after the glue two
      // lines put at the top of B
      "\x10\x14"
      "\x00\x01\x00"
      "\x00\x01\x00"
      "\x00"
      "a1\r\na2\r\na3\r\na4\r\na5\r\n"
      "\xFF"
      "\x00"
      "b1\r\nb2\r\nb3\r\nb4\r\nb5\r\n"
      "\xFF"
      "\x00"
      "c1\r\nc2\r\nc3\r\nc4\r\nc5\r\n"s,
      // the same, then A and B swapped, C removed, a line of B deleted
      "\x0A\x1C"
      "\x05\x00\x01"
      "\x07\x02\x00"
      "\x02\x00\x01"
      "\x00"
      "a1\r\na2\r\na3\r\na4\r\na5\r\n"
      "\xFF"
      "\x00"
      "b1\r\nb2\r\nb3\r\nb4\r\nb5\r\n"
      "\xFF"
      "\x00"
      "c1\r\nc2\r\nc3\r\nc4\r\nc5\r\n"s,
      // modules as players write them, the same header, begin and end in
      // each: line 8 asked (a's end); after the glue a and b swapped
      "\x10\x0C"
      "\x05\x00\x01"
      "\x00"
      "// north\r\nbegin\r\n  gather\r\nend\r\n"
      "\xFF"
      "\x00"
      "// north\r\nbegin\r\n  build\r\nend\r\n"
      "\xFF"
      "\x00"
      "// north\r\nbegin\r\n\r\n  guard\r\nend\r\n"s,
      // a line of B edited, a module added in front, a line moved, over
      // modules whose last lines run on into the next
      "\x0F\x1C"
      "\x03\x01\x02"
      "\x06\x00\x00"
      "\x04\x00\x05"
      "\x00"
      "a1\ra2\ra3"
      "\xFF"
      "\x00"
      " b1\rb2\rb3\rb4\r"
      "\xFF"
      "\x00"
      "c1\r\nc2\r\nc3"s,
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::WriteSeedsIfAsked(*argc, *argv, "fuzz_glue_locate", Seeds());
  std::error_code error;
  for (const fs::path& base : {fs::path("/dev/shm"), fs::temp_directory_path(error)}) {
    std::string pattern = (base / "colony-fuzz-XXXXXX").string();
    if (base.empty() || !::mkdtemp(pattern.data())) continue;
    folder = pattern;
    break;
  }
  if (folder.empty()) {
    std::fprintf(
        stderr, "fuzz_glue_locate: cannot make a folder in /dev/shm nor in the temporary folder\n");
    std::exit(1);
  }
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
  Case c = Decode(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckGlue(c);
  CheckLocate(c);
  CheckFollow(c);
  return 0;
}
