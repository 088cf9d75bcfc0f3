/*
 * Gives each TempDir object a fresh folder under the system's temporary one and removes it with
 * its contents on destruction; the free functions turn files and folders into strings to compare.
 */
#include "temp_dir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = fs::temp_directory_path() /
                 ("colony-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    // False means the name is already taken, so the next counter value is tried; other failures
    // throw from here at once.
    if (fs::create_directory(p)) {
      dir_ = p.string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  // Receives the error, so a failed removal does not throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string TempDir::Path(std::string_view name) const { return (fs::path(dir_) / std::string(name)).string(); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::string path = Path(name);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An empty file gives an empty string instead.
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) { return fs::exists(fs::path(path)); }

std::string ListDir(const std::string& dir) {
  // Sorts the names, as directory_iterator's order is unspecified: files b and a give "a b".
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace testing_support
