#include "platform/error.h"

namespace platform {

std::string WithFullStop(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

std::wstring WithFullStop(std::wstring message) {
  if (!message.empty() && static_cast<std::uint32_t>(message.back()) > L'.') message += L'.';
  return message;
}

}  // namespace platform
