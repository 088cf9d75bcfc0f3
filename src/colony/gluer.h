#pragma once
// Gluing: the modules, in list order and each whole, copied byte for byte
// into one colony file named after the project file (its last byte becomes
// 'c': army.txp -> army.txc). The colony is written beside its target and
// moved into place only when whole, so a failed glue leaves an earlier
// glued colony as it was and no half-written file behind.
#include <cstdint>
#include <string>
#include <vector>

#include "colony/module_look.h"
#include "platform/error.h"
#include "platform/file.h"

namespace colony {

// The project path with its last byte replaced by 'c'. Empty stays empty.
std::string GluedColonyPath(const std::string& projectPath);

// Glues modules into GluedColonyPath(projectPath) and returns that path.
// Fails, changing nothing, when the glued colony would be the project file
// however it is spelled, when a module is the glued colony itself, when a
// module cannot be opened or read, or when the colony cannot be written
// whole.
platform::Result<std::string> Glue(const std::string& projectPath,
                                   const std::vector<std::string>& modules);

// What a glue made: the colony, the list it was glued from and the bytes
// each module gave (its size when opened); and what the game will read
// otherwise than written in each module, looked at as its bytes passed
// (looks, one per module, in list order).
struct GluedList {
  std::string colony;
  std::vector<std::string> modules;
  std::vector<std::uint64_t> sizes;
  std::vector<ModuleLook> looks;

  // Whether some module is not as the game reads it (ModuleLook::Clean).
  bool Found() const;
  // The words for all that was found, one line each, in list order
  // (ModuleWords); none when nothing was.
  std::vector<std::string> FoundWords() const;
};

// Glue, and what it made. Beside the colony the glue leaves the record of
// it (glue_record.h), when it can.
platform::Result<GluedList> GlueList(const std::string& projectPath,
                                     const std::vector<std::string>& modules);

}  // namespace colony
