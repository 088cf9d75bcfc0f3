#include "colony/locator.h"

#include <optional>
#include <string_view>
#include <utility>

#include "colony/follow_difference.h"
#include "colony/follow_fate.h"
#include "colony/follow_reader.h"
#include "colony/glue_record.h"
#include "colony/recorded_follow.h"
#include "platform/file.h"
#include "platform/reasons.h"
#include "project/module_file.h"

namespace colony {
namespace {

// No colony to follow the line in, or the line not followed: the modules
// as they are count it.
platform::Result<FollowedLine> CountedInModules(const std::vector<std::string>& modules,
                                                FollowedLine out, FollowedLine::Fate fate,
                                                std::string reason) {
  auto counted = Locate(modules, out.line);
  if (!counted) return counted.error();
  out.fate = fate;
  out.reason = std::move(reason);
  out.now = *counted;
  if (out.now) out.nowLine = out.line;
  return out;
}

platform::Result<FollowedLine> NoColony(const std::vector<std::string>& modules, FollowedLine out,
                                        const platform::Error& error) {
  const std::string& why = error.reason;
  const bool missing =
      why == platform::reason::kFileNotFound || why == platform::reason::kPathNotFound;
  return CountedInModules(
      modules, std::move(out),
      missing ? FollowedLine::Fate::kNoColony : FollowedLine::Fate::kColonyUnreadable,
      missing ? "" : why);
}

// The bytes differ before the line, or the modules' places do: the line
// followed inside its own module, by the record, in the colony opened anew
// from its start. A colony replaced meanwhile is followed whole.
platform::Result<FollowedLine> InItsOwnModule(const std::vector<std::string>& modules,
                                              FollowedLine out, const GlueRecord& record,
                                              const FollowOptions& options) {
  auto again = platform::File::OpenReadShared(out.colony);
  if (again && record.Describes(*again))
    return detail::FollowRecorded(*again, record, modules, std::move(out));
  FollowOptions whole = options;
  whole.useRecord = false;
  return FollowLine(out.colony, modules, out.line, whole);
}

// With the record, a line found where the glue put it, or the colony's
// end: the line shown in an editor's count of lines.
platform::Result<FollowedLine> AsGlued(const std::vector<std::string>& modules,
                                       const detail::Difference& found, FollowedLine out) {
  out.recorded = true;
  if (out.fate != FollowedLine::Fate::kSame) return out;
  platform::Result<std::int32_t> shown = detail::EditorLineOfCr(modules, found.module, found.local);
  if (!shown) return shown.error();
  out.now->line = *shown;
  out.then = out.now;
  return out;
}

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
      const auto [lines, bytes] = detail::CountLines(chunk, line - total);
      local += lines;
      total += lines;
      return total < line;
    });
    if (!read) return read.error().As(project::kCannotReadModule);
    if (total == line) return Found{Location{modules[i], static_cast<std::int32_t>(local)}};
  }
  return Found{};
}

// The colony opened; the glue's record read, while it describes it; the
// difference found between the colony and the modules up to the line; the
// line's fate judged from it, or, with the record and a difference, the
// line followed inside its own module.
platform::Result<FollowedLine> FollowLine(const std::string& colonyPath,
                                          const std::vector<std::string>& modules,
                                          std::int32_t line, const FollowOptions& options) {
  FollowedLine out;
  out.line = line;
  out.colony = colonyPath;
  if (line <= 0) return out;
  auto opened = platform::File::OpenReadShared(colonyPath);
  if (!opened) return NoColony(modules, std::move(out), opened.error());
  std::optional<GlueRecord> record;
  if (options.useRecord) record = ReadRecord(colonyPath, *opened);
  detail::ColonyReader colony(colonyPath, std::move(*opened));

  auto found = detail::FindDifference(colony, modules, line, record ? &*record : nullptr, options);
  if (!found) return found.error();
  using Kind = detail::Difference::Kind;
  switch (found->kind) {
    case Kind::kColonyUnreadable:
      return CountedInModules(modules, std::move(out), FollowedLine::Fate::kColonyUnreadable,
                              found->reason);
    case Kind::kTooMuch:
      return CountedInModules(modules, std::move(out), FollowedLine::Fate::kNotFollowed, "");
    case Kind::kPlaces: return InItsOwnModule(modules, std::move(out), *record, options);
    case Kind::kNone:
    case Kind::kEnded:
    case Kind::kStretch: break;
  }
  FollowedLine judged = detail::JudgeFate(*found, modules, std::move(out));
  if (record) return AsGlued(modules, *found, std::move(judged));
  return judged;
}

}  // namespace colony
