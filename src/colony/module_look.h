#pragma once
// What the game will make of a module's bytes that its player did not see
// written. The game counts a colony's lines at their CRs and reads every
// byte as it stands, and the glue copies each module byte for byte; an
// editor may have saved what the game reads otherwise:
//
//   - line ends of Unix, LF without a CR before it: the game sees no line
//     end there, and the line runs into the next one;
//   - a byte-order mark at the start (UTF-8 EF BB BF, UTF-16 LE FF FE,
//     UTF-16 BE FE FF): bytes the editor never shows, read by the game as
//     the start of the module's first line, or a module in UTF-16 whose
//     every letter comes with a NUL;
//   - NUL bytes (UTF-16 without its mark, as a rule);
//   - a last line without its line end (CR, or CR LF): it runs into the
//     first line of the module glued after it.
//
// ModuleLooker is fed a module's bytes chunk by chunk as they pass (the
// glue hands it the buffer it copies from) and scans each sixteen bytes at
// a time, as fast as memchr goes;
// LookAt does the same for bytes held whole, LookAtModule for a module
// file. The answers are data; ModuleWords words them once, in UTF-8, for
// both front ends.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace colony {

struct ModuleLook {
  enum class Mark { kNone, kUtf8, kUtf16Le, kUtf16Be };
  Mark mark = Mark::kNone;
  // LF bytes in all, and those of them with no CR before them.
  std::uint64_t lineFeeds = 0;
  std::uint64_t unixLineEnds = 0;
  std::uint64_t nulBytes = 0;
  // The module's bytes end with CR or CR LF. An empty module ends no line
  // and adds nothing to the colony: it counts as ended.
  bool endsWithLineEnd = true;

  // Whether the game reads it as written: only CR LF (or CR) line ends, no
  // mark, no NUL, and, unless it is glued last, a last line with its end.
  bool Clean(bool last) const;
  friend bool operator==(const ModuleLook&, const ModuleLook&) = default;
};

class ModuleLooker {
 public:
  // The next bytes of the module, in order; chunks of any size, empty ones
  // included.
  void Feed(std::string_view bytes);
  // What the bytes fed so far show.
  ModuleLook Look() const;

 private:
  ModuleLook look_;
  std::uint64_t seen_ = 0;
  // The module's first bytes, for its mark, while fewer than three came.
  char head_[3] = {};
  char last_ = 0;
  char beforeLast_ = 0;
};

// The look at bytes held whole.
ModuleLook LookAt(std::string_view bytes);

// The look at the module file at path, read whole through a ChunkReader;
// an error names the module when it cannot be opened or read.
platform::Result<ModuleLook> LookAtModule(const std::string& path);

// The words for each thing the game will read otherwise in module (an ANSI
// path, named as the project names it), glued last or not: one line each,
// UTF-8, none for a clean module. A module in UTF-16, or with NUL bytes,
// is said to be so alone: its line ends cannot be judged byte by byte.
//   "Модуль b.txm: концы строк Unix (LF) — игра не увидит в нём строк, его
//    текст сольётся со следующим модулем. Сохраните его с концами строк
//    Windows (CR LF)."
std::vector<std::string> ModuleWords(const std::string& module, const ModuleLook& look, bool last);

}  // namespace colony
