#pragma once
// The project file (.txp): a flat little-endian sequence with no header.
//   int32 height, width, left, top
//   string opponent colony path, game path, editor path
//   [int32 module count, count x string]   -- only when count >= 1
// A string is an int32 byte count and that many bytes, no terminator. Each
// string holds at most 1023 bytes: readers of the format keep them in
// 1024-byte buffers with a terminating zero.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace project {

inline constexpr std::size_t kMaxStringBytes = 1023;
// No colony is split into anywhere near this many modules. The bound keeps a
// damaged or hostile file of millions of empty names from taking the memory
// and the time of every reader: such a file is refused, and Save refuses to
// write one.
inline constexpr std::size_t kMaxModules = 100000;

struct Geometry {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};

struct ProjectData {
  Geometry geometry;
  std::string opponent;  // the opponent colony's path
  std::string game;      // the game's path
  std::string editor;    // the editor's path
  std::vector<std::string> modules;
  friend bool operator==(const ProjectData&, const ProjectData&) = default;
};

// Refuses a string of 1024 bytes or more, naming the field, and a list of
// more than kMaxModules modules; path is the project file the error is
// about.
platform::Status CheckEncodable(const ProjectData& data, const std::string& path);

// The file's bytes. Strings longer than kMaxStringBytes must have been
// refused by CheckEncodable first.
std::string EncodeProject(const ProjectData& data);

// All or nothing: a file that ends inside a field, holds a length outside
// 0..1023, a module count above kMaxModules or more than its remaining
// bytes can hold, or bytes after its last field, is refused, naming path and
// the fault. A file that ends right after the editor path, or right after a
// count below 1, means no modules. A string holding a zero byte ends before
// it, as the edit fields take it.
platform::Result<ProjectData> DecodeProject(std::string_view bytes, const std::string& path);

// Whole-file helpers: Save writes beside the target and moves the new file
// into place only when all of it is written.
platform::Status SaveProjectFile(const std::string& path, const ProjectData& data);
platform::Result<ProjectData> LoadProjectFile(const std::string& path);

}  // namespace project
