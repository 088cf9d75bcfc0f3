#include "given_path.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>

#include "platform/encoding.h"
#else
#include <cstdlib>
#endif

namespace testing_support {

namespace {

[[noreturn]] void NotGiven(const char* name) {
  throw std::runtime_error(std::string(name) +
                           " is not set: the tests are given their paths by ctest");
}

}  // namespace

#ifdef _WIN32

std::wstring GivenWidePath(const char* name) {
  const std::wstring variable(name, name + std::char_traits<char>::length(name));
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        GetEnvironmentVariableW(variable.c_str(), path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) NotGiven(name);
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(n);  // n counts the NUL the value needs
  }
  if (path.front() == L'/') path.insert(0, L"Z:");
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

std::string GivenPath(const char* name) { return platform::WideToAnsi(GivenWidePath(name)); }

#else

std::string GivenPath(const char* name) {
  const char* path = std::getenv(name);
  if (path == nullptr || *path == '\0') NotGiven(name);
  return path;
}

#endif

}  // namespace testing_support
