#include "colony/locator.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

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

// The walk itself; total is the count of CRs walked through, and walked
// sees, module by module, every byte walked through up to and with the
// line's CR, in order.
template <class Walked>
platform::Result<std::optional<Location>> Walk(const std::vector<std::string>& modules,
                                               std::int32_t line, std::int64_t& total,
                                               Walked walked) {
  using Found = std::optional<Location>;
  total = 0;
  if (line <= 0) return Found{};
  platform::ChunkReader reader;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    auto in = project::OpenModule(modules, i);
    if (!in) return in.error();
    std::int64_t local = 0;
    auto read = reader.ForEachChunk(*in, [&](std::string_view chunk) {
      const auto [lines, bytes] = CountLines(chunk, line - total);
      local += lines;
      total += lines;
      walked(i, chunk.substr(0, bytes));
      return total < line;
    });
    if (!read) return read.error().As(project::kCannotReadModule);
    if (total == line) return Found{Location{modules[i], static_cast<std::int32_t>(local)}};
  }
  return Found{};
}

// The glued colony, read beside the modules' bytes to tell whether they
// are its bytes. It is read in the pieces the modules are, never further
// than the bytes compared.
class GluedBytes {
 public:
  explicit GluedBytes(const std::string& path) : path_(path) {
    // Shared: the game it was glued for may hold it open.
    auto opened = platform::File::OpenReadShared(path);
    if (!opened) {
      const std::string& why = opened.error().reason;
      if (why == platform::reason::kFileNotFound || why == platform::reason::kPathNotFound) {
        stale_ = StaleLine{StaleLine::Cause::kNoColony, path, ""};
      } else {
        stale_ = StaleLine{StaleLine::Cause::kColonyUnreadable, path, why};
      }
      return;
    }
    file_ = std::move(*opened);
    buffer_.reset(static_cast<char*>(
        ::operator new[](platform::ChunkReader::kBufferBytes, kBufferAlignment)));
  }

  // The next bytes of the colony, held against those of module (its path
  // as listed); the first module that differs makes the line stale.
  void Compare(const std::string& module, std::string_view bytes) {
    while (!stale_ && !bytes.empty()) {
      const std::string_view piece =
          bytes.substr(0, std::min(bytes.size(), platform::ChunkReader::kBufferBytes));
      bytes.remove_prefix(piece.size());
      std::size_t got = 0;
      while (got < piece.size()) {
        auto read = file_.Read(buffer_.get() + got, piece.size() - got);
        if (!read) {
          stale_ = StaleLine{StaleLine::Cause::kColonyUnreadable, path_, read.error().reason};
          return;
        }
        if (*read == 0) break;  // the colony ends within the module
        got += *read;
      }
      compared_ += got;
      if (got < piece.size() || std::memcmp(buffer_.get(), piece.data(), piece.size()) != 0)
        stale_ = StaleLine{StaleLine::Cause::kModuleChanged, module, ""};
    }
  }

  // After every module's whole bytes: the colony must end there too.
  void AtTheEnd(const std::vector<std::string>& modules) {
    if (stale_ || compared_ >= file_.size()) return;
    if (modules.empty()) {
      stale_ = StaleLine{StaleLine::Cause::kOtherModules, path_, ""};
    } else {
      stale_ = StaleLine{StaleLine::Cause::kModuleChanged, modules.back(), ""};
    }
  }

  std::optional<StaleLine> stale() const { return stale_; }

 private:
  static constexpr std::align_val_t kBufferAlignment{4096};
  struct FreeBuffer {
    void operator()(char* buffer) const { ::operator delete[](buffer, kBufferAlignment); }
  };

  std::string path_;
  platform::File file_;
  std::unique_ptr<char, FreeBuffer> buffer_;
  std::uint64_t compared_ = 0;
  std::optional<StaleLine> stale_;
};

}  // namespace

platform::Result<std::optional<Location>> Locate(const std::vector<std::string>& modules,
                                                 std::int32_t line) {
  std::int64_t total = 0;
  return Walk(modules, line, total, [](std::size_t, std::string_view) {});
}

platform::Result<LocatedLine> LocateGluedLine(const std::string& colonyPath,
                                              const std::vector<std::string>& modules,
                                              std::int32_t line) {
  if (line <= 0) return LocatedLine{};
  GluedBytes glued(colonyPath);
  std::int64_t lines = 0;
  auto found = Walk(modules, line, lines, [&](std::size_t i, std::string_view bytes) {
    glued.Compare(modules[i], bytes);
  });
  if (!found) return found.error();
  if (!*found) glued.AtTheEnd(modules);
  LocatedLine out{std::move(*found), glued.stale(), 0};
  if (!out.location && !out.stale) out.colonyLines = static_cast<std::int32_t>(lines);
  return out;
}

std::string LinesInWords(std::int64_t count) {
  const std::int64_t tens = count % 100;
  const std::int64_t ones = count % 10;
  const char* noun = "строк";
  if (tens < 11 || tens > 14) {
    if (ones == 1) noun = "строка";
    if (ones >= 2 && ones <= 4) noun = "строки";
  }
  return std::to_string(count) + " " + noun;
}

StaleWords WordsFor(StaleLine::Cause cause) {
  switch (cause) {
    case StaleLine::Cause::kNoColony: return {"колонии", "нет"};
    case StaleLine::Cause::kColonyUnreadable: return {"не удалось прочитать колонию", ""};
    case StaleLine::Cause::kModuleChanged: return {"модуль", "изменён после склейки"};
    case StaleLine::Cause::kOtherModules: return {"колония", "склеена из других модулей"};
  }
  return {"", ""};
}

}  // namespace colony
