#include "temp_dir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include "platform/encoding.h"
#endif

namespace fs = std::filesystem;

namespace testing_support {
namespace {

fs::path FromNarrow(std::string_view path) {
#ifdef _WIN32
  return fs::path(platform::AnsiToWide(path));
#else
  return fs::path(std::string(path));
#endif
}

std::string ToNarrow(const fs::path& path) {
#ifdef _WIN32
  return platform::WideToAnsi(path.native());
#else
  return path.native();
#endif
}

}  // namespace

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = fs::temp_directory_path() /
                 ("colony test " + std::to_string(stamp) + "-" + std::to_string(counter++));
    if (fs::create_directory(p)) {
      path_ = p;
      dir_ = ToNarrow(p);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::Path(std::string_view name) const {
  return ToNarrow(path_ / FromNarrow(name));
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::string path = Path(name);
  std::ofstream out(FromNarrow(path), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(FromNarrow(path), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) { return fs::exists(FromNarrow(path)); }

std::string ListDir(const std::string& dir) {
  std::set<std::string> names;
#ifdef _WIN32
  // The runtime's folder search stops at MAX_PATH; the system's own, given
  // the \\?\ form, does not.
  std::wstring folder = fs::absolute(FromNarrow(dir)).native();
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot list " + dir);
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.insert(ToNarrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
#else
  for (const auto& e : fs::directory_iterator(FromNarrow(dir))) {
    names.insert(ToNarrow(e.path().filename()));
  }
#endif
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace testing_support
