#pragma once
// Project files (.txp) written here byte by byte, the way the format lays
// them out, so that the program's own encoder is not what checks itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_state.h"

namespace testing_support {

// A number: four bytes, least significant first.
std::string Int32(std::int32_t value);
// A text: its length as Int32, then its bytes.
std::string Str(std::string_view bytes);

// A whole file: the window's height, width, left and top, the three paths,
// then the module count and the modules, both left out when there are none.
// The defaults are the file most tests start from (the default size at
// 100, 100, opponent "e.col", no game, the editor "Far.lnk", no modules),
// so a test names only what it is about:
//   ProjectBytes{.game = game, .modules = {Ansi(a)}}
// (Every member has an initialiser: GCC would warn of any left out.)
struct ProjectBytes {
  std::int32_t height = project::kDefaultHeight;
  std::int32_t width = project::kDefaultWidth;
  std::int32_t left = 100;
  std::int32_t top = 100;
  std::string opponent = "e.col";
  std::string game{};
  std::string editor = "Far.lnk";
  std::vector<std::string> modules{};
  bool writeZeroCount = false;  // a count field of 0 instead of none
  std::string Encode() const;
};

// Another project, whose place, size and paths all differ from the window's
// defaults and from ProjectBytes' (300 x 400 at 20, 30; paths "o", "g",
// "e"): what opening it changes shows in every field.
ProjectBytes AnotherProject(std::vector<std::string> modules = {});

}  // namespace testing_support
