#pragma once
// The record a glue leaves beside its colony (army.txc -> army.txc.map):
// which module, as listed, gave which bytes of the colony, and the colony
// it describes by its size, its last change and its file id. A line of the
// colony is then known to be a line of one module, whatever has changed in
// the list since.
//
// The record is derived data: a glue that cannot write it still glues, and
// a record that is missing, broken, foreign or made for another colony
// (the colony glued again by something else, edited, replaced) is not
// used; lookups then follow the line through the whole colony.
//
// The format, text, one item a line (LF), the paths as bytes counted out:
//   ColonyGlue glue record 1
//   colony <size> <modified ticks> <volume> <index>
//   module <size> <path length> <path bytes>      (one per module glued)
//   end <number of modules>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/file.h"

namespace colony {

struct GlueRecord {
  struct Module {
    std::string path;         // as listed
    std::uint64_t bytes = 0;  // what it gave the colony
    friend bool operator==(const Module&, const Module&) = default;
  };
  std::uint64_t colonyBytes = 0;
  platform::FileTime colonyModified;
  platform::FileId colonyId;
  std::vector<Module> modules;
  friend bool operator==(const GlueRecord&, const GlueRecord&) = default;

  // Whether this record describes the colony file as it is now (opened):
  // its size, last change and id, and the modules' bytes adding up to it.
  bool Describes(const platform::File& colony) const;
};

// army.txc -> army.txc.map
std::string RecordPath(const std::string& colonyPath);

std::string EncodeRecord(const GlueRecord& record);
// nullopt for anything that is not a whole record of this version.
std::optional<GlueRecord> DecodeRecord(std::string_view bytes);

// Writes the record beside colonyPath, whole or not at all.
platform::Status WriteRecord(const std::string& colonyPath, const GlueRecord& record);
// The record beside the colony opened, when there is one that describes
// it; nullopt otherwise, whatever the reason (never an error: the record
// only helps).
std::optional<GlueRecord> ReadRecord(const std::string& colonyPath, const platform::File& colony);

}  // namespace colony
