#pragma once
// Arguments as the Microsoft C runtime splits a command line: how a path is
// put into the parameters the shell hands to another program so that it
// arrives there as one argument, exactly as it was.
#include <string>

#include "platform/error.h"

namespace platform {

// Refuses a path holding a double quote (no Windows file name can): inside
// a command line it could end the argument and start others.
Status RefuseQuote(const std::string& path);

// One argument in double quotes; backslashes before the closing quote are
// doubled. A path with a double quote is refused as above.
Result<std::string> QuoteArgument(const std::string& path);

}  // namespace platform
