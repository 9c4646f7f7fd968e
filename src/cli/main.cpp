// platterkin-cli: the desktop program's operations on SAM disk images, from a shell.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  pk::ProtectFileWritesFromSignals();
#ifdef _WIN32
  // File contents go out byte for byte ("get IMAGE FILE -"), and listings and messages end their
  // lines as on every other system, so neither stream translates line ends.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  int status = pk::cli::RunTool(std::vector<std::string>(argv + 1, argv + argc));
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("platterkin-cli: standard output");
    return pk::cli::kExitRefused;
  }
  return status;
}
