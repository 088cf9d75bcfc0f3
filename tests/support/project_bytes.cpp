#include "project_bytes.h"

#include <utility>

namespace testing_support {

std::string Int32(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

std::string Str(std::string_view bytes) {
  return Int32(static_cast<std::int32_t>(bytes.size())) + std::string(bytes);
}

std::string ProjectBytes::Encode() const {
  std::string out = Int32(height) + Int32(width) + Int32(left) + Int32(top);
  out += Str(opponent) + Str(game) + Str(editor);
  if (!modules.empty() || writeZeroCount) {
    out += Int32(static_cast<std::int32_t>(modules.size()));
    for (const std::string& m : modules) out += Str(m);
  }
  return out;
}

ProjectBytes AnotherProject(std::vector<std::string> modules) {
  return ProjectBytes{.height = 300,
                      .width = 400,
                      .left = 20,
                      .top = 30,
                      .opponent = "o",
                      .game = "g",
                      .editor = "e",
                      .modules = std::move(modules)};
}

}  // namespace testing_support
