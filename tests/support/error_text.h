#pragma once
// An error as one byte string, nothing converted: what the tests compare
// and print.
#include <string>

#include "platform/error.h"

namespace testing_support {

inline std::string RenderBytes(const platform::Error& e) {
  auto same = [](const std::string& s) { return s; };
  return platform::Render<std::string>(e, same, same);
}

}  // namespace testing_support
