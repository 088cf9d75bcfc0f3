// Holds Glue and Locate to a model. The input makes a few modules (any
// bytes: CR, LF and CR LF mixed, empty ones, one listed twice, a missing
// one, the glued colony itself) in a folder of this process's own, glues
// them and asks where a line of the colony came from. The model knows the
// modules' bytes and counts the CRs of the glued bytes directly:
//   - Glue: the colony is the modules' bytes in order, and gluing again
//     gives the same bytes; a glue refused for the first module that cannot
//     be read names it and leaves the folder as it was (an earlier colony
//     whole, no colony and no temporary file where there was none);
//   - Locate: the same module and local line, or the same "not found", or
//     the same refusal naming the first missing module before the match;
//   - and whether the answer can be trusted: after the glue a module may be
//     mended (its last byte taken away, or a line given to an empty one),
//     and the model compares the colony's bytes with the modules' bytes up
//     to the line's CR (all of them when nothing is found): the first module
//     that differs, or where the colony ends first, is the stale one; no
//     colony says so; a colony longer than all the modules names the last
//     one, or the colony when the list is empty. Nothing stale and nothing
//     found: the colony's count of lines.
//
// Input: byte 0, the line (below 0xF0: that value - 8; else the int32 of the
// next four bytes, little-endian); byte 1, options (kNamedTemporaryFiles,
// kEarlierColony, kMendAfterGlue, and above those the module to mend); then pieces split at 0xFF:
// the earlier colony's bytes when there is one, then one piece per module, its first byte the kind
// (Kind) and the rest its bytes.
//
// `fuzz_glue_locate --write-seeds=DIR` writes a few such inputs into DIR and
// ends: the corpus starts from them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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
constexpr std::uint8_t kMendAfterGlue = 4;        // a module changed after the glue
constexpr unsigned kMendShift = 3;                // the options' bits above: which one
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
  if (Listing() != files) Fail("gluing left other files than the colony");
  // The loop players live in: glue again over the colony just made.
  if (!colony::Glue(c.project, c.modules)) Fail("gluing again was refused");
  if (ReadAll(c.colony) != expected) Fail("gluing again gave other bytes");
  if (Listing() != files) Fail("gluing again left other files than the colony");
}

// The player mends a module after the glue: its last byte taken away, or a
// line given to an empty one. Every entry listing that file changes with it.
void MendAfterGlue(Case& c) {
  if (!(c.options & kMendAfterGlue)) return;
  std::vector<std::size_t> files;  // entries of a module file written here
  for (std::size_t i = 0; i < c.modules.size(); ++i)
    if (c.bytes[i] && !c.isColony[i]) files.push_back(i);
  if (files.empty()) return;
  const std::string path = c.modules[files[(c.options >> kMendShift) % files.size()]];
  std::string bytes = ReadAll(path);
  if (bytes.empty()) {
    bytes = "\r";
  } else {
    bytes.pop_back();
  }
  WriteAll(path, bytes);
  for (std::size_t i = 0; i < c.modules.size(); ++i)
    if (c.modules[i] == path) c.bytes[i] = bytes;
}

// What Locate is to answer, and LocateGluedLine beside it.
struct Answer {
  std::optional<colony::Location> location;
  std::optional<std::size_t> refusal;  // the list entry the refusal names
  std::optional<colony::StaleLine> stale;
  std::int32_t colonyLines = 0;
};

// Whether the colony's bytes from start to end are not the modules'.
bool Differs(const std::string& colony, const std::string& glued, std::size_t start,
             std::size_t end) {
  return colony.size() < end || colony.compare(start, end - start, glued, start, end - start) != 0;
}

colony::StaleLine ModuleChanged(const std::string& module) {
  return {colony::StaleLine::Cause::kModuleChanged, module, ""};
}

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
  const colony::StaleLine noColony{colony::StaleLine::Cause::kNoColony, c.colony, ""};
  std::int64_t crs = 0;
  for (std::size_t at = 0; at < glued.size(); ++at) {
    if (glued[at] != '\r' || ++crs < c.line) continue;
    std::size_t module = starts.size() - 1;
    while (starts[module] > at) --module;
    std::int32_t local = 0;
    for (std::size_t k = starts[module]; k <= at; ++k) local += glued[k] == '\r';
    Answer answer{colony::Location{c.modules[module], local}, std::nullopt, std::nullopt, 0};
    // The colony's bytes up to this CR, module by module.
    if (!c.colonyBytes) {
      answer.stale = noColony;
    } else {
      for (std::size_t i = 0; i <= module && !answer.stale; ++i) {
        const std::size_t end = i == module ? at + 1 : starts[i] + c.bytes[i]->size();
        if (Differs(*c.colonyBytes, glued, starts[i], end))
          answer.stale = ModuleChanged(c.modules[i]);
      }
    }
    return answer;
  }
  Answer answer{std::nullopt, unreadable, std::nullopt, 0};
  if (unreadable) return answer;
  // Nothing found: the whole colony against all the modules.
  if (!c.colonyBytes) {
    answer.stale = noColony;
    return answer;
  }
  for (std::size_t i = 0; i < starts.size() && !answer.stale; ++i) {
    if (Differs(*c.colonyBytes, glued, starts[i], starts[i] + c.bytes[i]->size()))
      answer.stale = ModuleChanged(c.modules[i]);
  }
  if (!answer.stale && c.colonyBytes->size() > glued.size()) {
    answer.stale = c.modules.empty()
                       ? colony::StaleLine{colony::StaleLine::Cause::kOtherModules, c.colony, ""}
                       : ModuleChanged(c.modules.back());
  }
  if (!answer.stale) answer.colonyLines = static_cast<std::int32_t>(crs);
  return answer;
}

std::string Describe(const std::optional<colony::Location>& location) {
  if (!location) return "not found";
  return "'" + location->module + "' line " + std::to_string(location->line);
}

std::string Describe(const std::optional<colony::StaleLine>& stale) {
  if (!stale) return "no";
  return "cause " + std::to_string(static_cast<int>(stale->cause)) + " '" + stale->file + "' '" +
         stale->reason + "'";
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

  auto checked = colony::LocateGluedLine(c.colony, c.modules, c.line);
  if (!checked) Fail(where + "the colony's check refused: " + Describe(checked.error()));
  if (checked->location != expected.location)
    Fail(where + "the colony's check located " + Describe(checked->location) + ", the model " +
         Describe(expected.location));
  if (checked->stale != expected.stale)
    Fail(where + "stale: " + Describe(checked->stale) + ", the model " + Describe(expected.stale));
  if (checked->colonyLines != expected.colonyLines)
    Fail(where + "the colony's lines: " + std::to_string(checked->colonyLines) + ", the model " +
         std::to_string(expected.colonyLines));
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
      // module 1 mended after the glue, line 3 in module 2: stale, module 1
      "\x0B\x04"
      "\x00"
      "a\r\nb\r\n"
      "\xFF"
      "\x00"
      "c\rd"s,
      // module 2 mended after the glue, line 1 in module 1: not stale
      "\x09\x0C"
      "\x00"
      "a\r\n"
      "\xFF"
      "\x00"
      "b\r\n"s,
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
  MendAfterGlue(c);
  CheckLocate(c);
  return 0;
}
