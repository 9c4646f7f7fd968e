#include "platform/displayname.h"

namespace pk {

std::string DisplayFileName(const std::string& path) {
  return path;
}

}  // namespace pk
