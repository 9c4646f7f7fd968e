// Prints the manual page of platterkin-cli, made from the same declarations of its commands and
// options as its parser and --help texts.
#include <cstdio>

#include "cli/commandline.h"

int main() {
  const std::string page = pk::cli::ManPage(PLATTERKIN_VERSION);
  return std::fwrite(page.data(), 1, page.size(), stdout) == page.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
