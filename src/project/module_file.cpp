#include "project/module_file.h"

namespace project {

platform::Error EmptyModulePath(const std::string& what, std::size_t index) {
  return platform::Error{what + " №" + std::to_string(index + 1), "", "путь к нему пуст"};
}

platform::Result<platform::File> OpenModule(const std::vector<std::string>& modules,
                                            std::size_t index) {
  const std::string& path = modules[index];
  if (path.empty()) return EmptyModulePath(kCannotReadModule, index);
  auto file = platform::File::OpenRead(path);
  if (!file) return file.error().As(kCannotReadModule);
  return file;
}

}  // namespace project
