// Feeds arbitrary bytes to the reader of the glue's record, as a record
// beside a colony may hold anything: another program's file, one cut short,
// one edited by hand. Besides what the sanitizers catch: a record read is
// whole (its modules' bytes add up to the colony's) and survives a round
// trip, and a byte more or less makes one the reader refuses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>

#include "colony/glue_record.h"
#include "seeds.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_glue_record: %s\n", what);
  std::abort();
}

std::vector<std::string> Seeds() {
  colony::GlueRecord record;
  record.colonyBytes = 12;
  record.colonyModified.ticks = 133'000'000'000'000'000;
  record.colonyId = {7, 42};
  record.modules = {{"C:\\war\\a.txm", 5}, {"b b.txm", 0}, {"a\nb\r.txm", 7}};
  colony::GlueRecord none;
  return {colony::EncodeRecord(record), colony::EncodeRecord(none)};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::WriteSeedsIfAsked(*argc, *argv, "fuzz_glue_record", Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<colony::GlueRecord> record = colony::DecodeRecord(bytes);
  if (!record) return 0;
  std::uint64_t total = 0;
  for (const auto& m : record->modules) total += m.bytes;
  if (total != record->colonyBytes) Fail("the modules' bytes do not add up to the colony's");
  const std::string encoded = colony::EncodeRecord(*record);
  const std::optional<colony::GlueRecord> again = colony::DecodeRecord(encoded);
  if (!again || !(*again == *record)) Fail("a record read does not survive a round trip");
  if (colony::DecodeRecord(encoded + "x")) Fail("a byte more is read");
  if (colony::DecodeRecord(std::string_view(encoded).substr(0, encoded.size() - 1)))
    Fail("a byte less is read");
  return 0;
}
