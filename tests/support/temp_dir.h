#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
// Its name holds a space, so every path a test hands on must survive one.
//
// Paths come in two forms. The narrow one is what the core's functions take:
// on Windows bytes in the ANSI code page, elsewhere the bytes themselves.
// path() and operator/ give the system's own form, wide on Windows, for the
// tests that drive the wide API.
#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The path of name inside the folder.
  std::string Path(std::string_view name) const;
  // Writes bytes to name inside the folder and returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  const std::string& dir() const { return dir_; }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  std::string dir_;
};

// The whole content of a file; "<missing>" when it does not exist.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// The names in a folder, sorted.
std::string ListDir(const std::string& dir);

}  // namespace testing_support
