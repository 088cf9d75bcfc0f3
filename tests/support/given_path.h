#pragma once
// Paths a test is given when it runs, never built into it: the programs it
// starts and the data it reads. ctest puts them into the test's environment
// (colony_discover_tests' PATHS, tests/CMakeLists.txt) as the build names
// them. On Windows a path of a build that ran on Linux, with the tests under
// Wine, is a Unix path: it becomes the path Wine shows, the Unix root being
// drive Z:. This is the one place that knows it.
#include <string>

namespace testing_support {

// The path in the environment variable name, in the narrow form (see
// temp_dir.h). Throws, naming the variable, when it is not set.
std::string GivenPath(const char* name);

#ifdef _WIN32
// The same path in the wide form.
std::wstring GivenWidePath(const char* name);
#endif

}  // namespace testing_support
