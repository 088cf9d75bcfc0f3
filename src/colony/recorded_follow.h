#pragma once
// Following a line with the glue's record (glue_record.h): the colony's
// line is a line of one module glued; that module is found in the list as
// it is now, and the line is followed inside it alone. Reorders, modules
// added or removed around it, modules listed twice and look-alike lines in
// other modules cannot mislead it. For FollowLine.
#include <cstdint>
#include <string>
#include <vector>

#include "colony/glue_record.h"
#include "colony/locator.h"
#include "platform/error.h"
#include "platform/file.h"

namespace colony::detail {

// out holds the line and the colony's path already.
platform::Result<FollowedLine> FollowRecorded(platform::File& colony, const GlueRecord& record,
                                              const std::vector<std::string>& modules,
                                              FollowedLine out);

// The line of modules[i] as an editor counts them (CR LF, CR and LF each
// end one) that holds the module's local-th CR.
platform::Result<std::int32_t> EditorLineOfCr(const std::vector<std::string>& modules,
                                              std::size_t i, std::int64_t local);

}  // namespace colony::detail
