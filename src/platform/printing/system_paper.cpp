/*
 * A PAPERSIZE that is not empty wins over the file, whose first word outside a # comment is taken
 * otherwise; an unreadable file gives an empty name.
 */
#include "platform/printing/system_paper.h"

#include <cstdlib>
#include <fstream>

namespace platform {

std::string SystemPaperName(const char* file) {
  if (const char* name = std::getenv("PAPERSIZE"); name != nullptr && *name != '\0') return name;
  std::ifstream in(file);
  std::string name;
  while (in >> name) {
    if (name[0] != '#') return name;
    std::getline(in, name);  // a comment to the line's end
  }
  return "";
}

}  // namespace platform
