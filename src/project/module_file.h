#pragma once
// Opening the modules of the list, as gluing and locating both do.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/file.h"

namespace project {

inline constexpr char kCannotReadModule[] = "Не удалось прочитать модуль";

// A module listed with an empty path, refused by its number in the list as
// the user sees it: "<what> №2: путь к нему пуст".
platform::Error EmptyModulePath(const std::string& what, std::size_t index);

// Opens modules[index] for reading. A failure says kCannotReadModule and
// names the module as the user knows it: by its path, or by its number in
// the list when its path is empty.
platform::Result<platform::File> OpenModule(const std::vector<std::string>& modules,
                                            std::size_t index);

}  // namespace project
