#include "platform/surface.h"

bool WritePng(const Surface&, const std::string&, std::string* error) {
  if (error != nullptr) *error = "PNG output is not available yet";
  return false;
}
