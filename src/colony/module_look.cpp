/*
 * Scans a module's bytes for what the game would misread: an encoding mark, NUL bytes, LF without
 * CR and a last line left open. ModuleLooker gathers counts over successive Feed calls, carrying
 * the first bytes and the last two across chunks so that the split does not alter the result.
 * LookAt feeds it from memory and LookAtModule from a file; Look then gives the finished findings,
 * which ModuleWords turns into Russian advice.
 */
#include "colony/module_look.h"

#include <algorithm>
#include <cstring>

#include "platform/encoding.h"
#include "platform/file.h"
#include "project/module_file.h"

namespace colony {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

ModuleLook::Mark MarkOf(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) return ModuleLook::Mark::kUtf8;
  if (head.starts_with("\xFF\xFE")) return ModuleLook::Mark::kUtf16Le;
  if (head.starts_with("\xFE\xFF")) return ModuleLook::Mark::kUtf16Be;
  return ModuleLook::Mark::kNone;
}

constexpr char kSaveAnsi[] = "Сохраните его в кодировке Windows-1251 (ANSI).";
constexpr char kSaveCrLf[] = "Сохраните его с концами строк Windows (CR LF).";

}  // namespace

// True exactly when ModuleWords returns nothing for the same last, so a new condition belongs in
// both. The last module may lack a line end because no module follows for it to run into.
bool ModuleLook::Clean(bool last) const {
  return mark == Mark::kNone && nulBytes == 0 && unixLineEnds == 0 && (last || endsWithLineEnd);
}

void ModuleLooker::Feed(std::string_view bytes) {
  // The code below reads the first and last byte, so an empty chunk must leave here, with the
  // carried bytes untouched.
  if (bytes.empty()) return;
  // A mark may be split, EF in one chunk and BB BF in the next, so head_ is filled across calls
  // with seen_ as the offset.
  if (seen_ < sizeof head_) {
    const std::size_t taken =
        std::min(bytes.size(), sizeof head_ - static_cast<std::size_t>(seen_));
    std::memcpy(head_ + seen_, bytes.data(), taken);
  }
  // Every LF is counted, and each held against the byte before it, which
  // for the chunk's first byte is the last byte of the chunk before.
  const char* const p = bytes.data();
  const std::size_t n = bytes.size();
  look_.lineFeeds += p[0] == kLf;
  look_.unixLineEnds += p[0] == kLf && last_ != kCr;
  look_.nulBytes += p[0] == '\0';
  std::size_t i = 1;
  // Sixteen bytes at a time, each beside the one before it: a few compares
  // per block, as fast as memchr goes (compilers make SSE2 or NEON of it,
  // plain words elsewhere). Byte counters, emptied before they overflow.
  using Block = unsigned char __attribute__((vector_size(16)));
  constexpr std::size_t kBlock = sizeof(Block);
  // A byte counter grows by at most one per block, so 255 blocks, 4080 bytes, is the most it can
  // count without wrapping.
  constexpr std::size_t kRound = 255 * kBlock;
  while (n - i >= kBlock) {
    // Rounded down to whole blocks. With n = 5000 the rounds end at 4081 and 4993, leaving 7 bytes
    // for the plain loop.
    const std::size_t end = i + std::min(kRound, (n - i) / kBlock * kBlock);
    Block feeds = {};
    Block bare = {};
    Block nuls = {};
    for (; i < end; i += kBlock) {
      Block now;
      Block before;
      std::memcpy(&now, p + i, kBlock);
      // Starting i at 1 keeps this load, one byte back, inside the chunk.
      std::memcpy(&before, p + i - 1, kBlock);
      const Block lf = reinterpret_cast<Block>(now == static_cast<unsigned char>(kLf));
      // A matching byte compares to all ones, that is 255, and subtracting 255 modulo 256 adds
      // one.
      feeds -= lf;
      bare -= lf & reinterpret_cast<Block>(before != static_cast<unsigned char>(kCr));
      nuls -= reinterpret_cast<Block>(now == 0);
    }
    for (std::size_t k = 0; k < kBlock; ++k) {
      look_.lineFeeds += feeds[k];
      look_.unixLineEnds += bare[k];
      look_.nulBytes += nuls[k];
    }
  }
  for (; i < n; ++i) {
    look_.lineFeeds += p[i] == kLf;
    look_.unixLineEnds += p[i] == kLf && p[i - 1] != kCr;
    look_.nulBytes += p[i] == '\0';
  }
  // Must run before last_ is overwritten: when CR and LF arrive as two one-byte chunks, the old
  // last_ is the CR that completes the pair.
  beforeLast_ = bytes.size() >= 2 ? bytes[bytes.size() - 2] : last_;
  last_ = bytes.back();
  seen_ += bytes.size();
}

ModuleLook ModuleLooker::Look() const {
  // Works on a copy, so more bytes may be fed after a look.
  ModuleLook look = look_;
  look.mark = MarkOf(std::string_view(
      head_, static_cast<std::size_t>(std::min<std::uint64_t>(seen_, sizeof head_))));
  // An empty module counts as ended, having no line to run into the next. A lone CR ends a line, a
  // bare LF does not.
  look.endsWithLineEnd = seen_ == 0 || last_ == kCr || (last_ == kLf && beforeLast_ == kCr);
  return look;
}

ModuleLook LookAt(std::string_view bytes) {
  ModuleLooker looker;
  looker.Feed(bytes);
  return looker.Look();
}

platform::Result<ModuleLook> LookAtModule(const std::string& path) {
  auto file = platform::File::OpenRead(path);
  if (!file) return file.error().As(project::kCannotReadModule);
  ModuleLooker looker;
  platform::ChunkReader reader;
  // Returning true asks for the next chunk; the whole file is needed for the counts and the final
  // bytes.
  const platform::Status read = reader.ForEachChunk(*file, [&](std::string_view chunk) {
    looker.Feed(chunk);
    return true;
  });
  if (!read) return read.error().As(project::kCannotReadModule);
  return looker.Look();
}

std::vector<std::string> ModuleWords(const std::string& module, const ModuleLook& look, bool last) {
  std::vector<std::string> words;
  const std::string named = "Модуль " + platform::AnsiToUtf8(module) + ": ";
  using Mark = ModuleLook::Mark;
  if (look.mark == Mark::kUtf16Le || look.mark == Mark::kUtf16Be) {
    const bool le = look.mark == Mark::kUtf16Le;
    words.push_back(named + "сохранён в UTF-16 " + (le ? "LE" : "BE") +
                    " («Юникод») — игра прочтёт нулевой байт " +
                    (le ? "после каждой буквы" : "перед каждой буквой") +
                    " и не поймёт его текста. " + kSaveAnsi);
    // Returns at once, since the other counts would only echo the encoding: in UTF-16 LE a CR LF
    // is 0D 00 0A 00, whose LF follows a NUL and is counted as a Unix end.
    return words;
  }
  if (look.nulBytes != 0) {
    words.push_back(named + "нулевых байтов (NUL) в нём: " + std::to_string(look.nulBytes) +
                    " — игра прочтёт их как текст; так бывает с модулем, сохранённым в UTF-16 "
                    "(«Юникод») без метки. " +
                    kSaveAnsi);
    return words;
  }
  if (look.mark == Mark::kUtf8)
    words.push_back(named +
                    "в начале метка UTF-8 (BOM, байты EF BB BF) — игра прочтёт эти три байта, "
                    "невидимые в редакторе, как начало его первой строки. Сохраните его без BOM, "
                    "в кодировке Windows-1251 (ANSI).");
  // The test for zero matters: a module without any LF has both counts at 0 and would otherwise
  // pass as all Unix.
  const bool allUnix = look.unixLineEnds != 0 && look.unixLineEnds == look.lineFeeds;
  if (allUnix) {
    words.push_back(named + "концы строк Unix (LF) — игра не увидит в нём строк, " +
                    (last ? "весь его текст станет одной строкой. "
                          : "его текст сольётся со следующим модулем. ") +
                    kSaveCrLf);
  } else if (look.unixLineEnds != 0) {
    words.push_back(named + "концов строк Unix (LF) в нём: " + std::to_string(look.unixLineEnds) +
                    " — игра не увидит этих концов, каждая такая строка сольётся со следующей. " +
                    kSaveCrLf);
  }
  // A module all of Unix line ends was said to run into the next already.
  if (!last && !look.endsWithLineEnd && !allUnix)
    words.push_back(named +
                    "последняя строка без конца строки — игра сольёт её с первой строкой "
                    "следующего модуля. Поставьте в конце модуля перевод строки (Enter) и "
                    "сохраните его с концами строк Windows (CR LF).");
  return words;
}

}  // namespace colony
