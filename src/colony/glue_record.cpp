#include "colony/glue_record.h"

#include <charconv>
#include <numeric>

namespace colony {
namespace {

constexpr std::string_view kFirstLine = "ColonyGlue glue record 1\n";
// A record is small: a few dozen bytes a module. One bigger than this is
// not one of ours.
constexpr std::uint64_t kLargestRecord = 16 * 1024 * 1024;

// Reads the record's items from its text, refusing anything out of place.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Word(std::string_view word) {
    if (text_.substr(0, word.size()) != word) return false;
    text_.remove_prefix(word.size());
    return true;
  }
  template <class Int>
  bool Number(Int& out) {
    const char* end = text_.data() + text_.size();
    auto [p, ec] = std::from_chars(text_.data(), end, out);
    if (ec != std::errc() || p == text_.data()) return false;
    text_.remove_prefix(static_cast<std::size_t>(p - text_.data()));
    return true;
  }
  bool Bytes(std::size_t count, std::string& out) {
    if (count > text_.size()) return false;
    out.assign(text_.substr(0, count));
    text_.remove_prefix(count);
    return true;
  }
  bool AtEnd() const { return text_.empty(); }

 private:
  std::string_view text_;
};

}  // namespace

bool GlueRecord::Describes(const platform::File& colony) const {
  const std::uint64_t total =
      std::accumulate(modules.begin(), modules.end(), std::uint64_t{0},
                      [](std::uint64_t sum, const Module& m) { return sum + m.bytes; });
  return total == colonyBytes && colony.size() == colonyBytes &&
         colony.modified() == colonyModified && colony.id() == colonyId;
}

std::string RecordPath(const std::string& colonyPath) { return colonyPath + ".map"; }

std::string EncodeRecord(const GlueRecord& record) {
  std::string out(kFirstLine);
  out += "colony " + std::to_string(record.colonyBytes) + " " +
         std::to_string(record.colonyModified.ticks) + " " +
         std::to_string(record.colonyId.volume) + " " + std::to_string(record.colonyId.index) +
         "\n";
  for (const GlueRecord::Module& m : record.modules) {
    out += "module " + std::to_string(m.bytes) + " " + std::to_string(m.path.size()) + " ";
    out += m.path;
    out += "\n";
  }
  out += "end " + std::to_string(record.modules.size()) + "\n";
  return out;
}

std::optional<GlueRecord> DecodeRecord(std::string_view bytes) {
  Reader in(bytes);
  GlueRecord r;
  if (!in.Word(kFirstLine) || !in.Word("colony ") || !in.Number(r.colonyBytes) || !in.Word(" ") ||
      !in.Number(r.colonyModified.ticks) || !in.Word(" ") || !in.Number(r.colonyId.volume) ||
      !in.Word(" ") || !in.Number(r.colonyId.index) || !in.Word("\n"))
    return std::nullopt;
  std::uint64_t total = 0;
  while (in.Word("module ")) {
    GlueRecord::Module m;
    std::size_t length = 0;
    if (!in.Number(m.bytes) || !in.Word(" ") || !in.Number(length) || !in.Word(" ") ||
        !in.Bytes(length, m.path) || !in.Word("\n"))
      return std::nullopt;
    if (m.bytes > r.colonyBytes - total) return std::nullopt;  // more than the colony holds
    total += m.bytes;
    r.modules.push_back(std::move(m));
  }
  std::size_t count = 0;
  if (!in.Word("end ") || !in.Number(count) || !in.Word("\n") || !in.AtEnd() ||
      count != r.modules.size() || total != r.colonyBytes)
    return std::nullopt;
  return r;
}

platform::Status WriteRecord(const std::string& colonyPath, const GlueRecord& record) {
  const std::string text = EncodeRecord(record);
  auto out = platform::AtomicFile::Create(RecordPath(colonyPath));
  if (!out) return out.error();
  if (auto written = out->file().Write(text.data(), text.size()); !written) return written;
  return out->Commit(platform::AtomicFile::Durability::kDerived);
}

std::optional<GlueRecord> ReadRecord(const std::string& colonyPath, const platform::File& colony) {
  auto in = platform::File::OpenReadShared(RecordPath(colonyPath));
  if (!in || in->size() > kLargestRecord) return std::nullopt;
  std::string text;
  platform::ChunkReader reader;
  auto read = reader.ForEachChunk(*in, [&](std::string_view chunk) {
    text += chunk;
    return text.size() <= kLargestRecord;
  });
  if (!read || text.size() > kLargestRecord) return std::nullopt;
  std::optional<GlueRecord> record = DecodeRecord(text);
  if (!record || !record->Describes(colony)) return std::nullopt;
  return record;
}

}  // namespace colony
