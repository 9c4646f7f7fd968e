// platterkin-cli: the desktop program's operations on SAM disk images, from a shell.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/signals.h"

#ifndef PLATTERKIN_VERSION
#define PLATTERKIN_VERSION "0.0.0"
#endif

namespace pk::cli {
namespace {

std::vector<Command> Commands() {
  // The help lists the commands in this order, and Run searches them in it.
  return {LsCommand(),    GetCommand(),    PutCommand(),     CopyCommand(),  SetCommand(),
          RmCommand(),    RenCommand(),    LabelCommand(),   NewCommand(),   BootCommand(),
          ConvertCommand(), CheckCommand(), FdreadCommand(), FdwriteCommand(), ViewCommand()};
}

void PrintToolHelp(std::FILE* to) {
  std::string text =
      "Usage: platterkin-cli COMMAND [OPTIONS] ARGUMENTS...\n"
      "Lists, extracts, adds, deletes and renames the files of SAM Coupe disk images (" +
      ReadableImagesText() +
      "); reads and writes whole SAM floppies.\n"
      "\n"
      "Commands:\n";
  for (const Command& c : Commands()) text += std::string("  ") + c.synopsis + "\n";
  text +=
      "\n"
      "FILE is a file's number as the listing shows it, or its name.\n"
      "Run 'platterkin-cli COMMAND --help' for the details of a command.\n"
      "Exit status: 0 done, 1 refused or damaged, 2 bad usage.\n";
  std::fputs(text.c_str(), to);
}

int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    // Without a command the help goes to standard error with the usage status, so a script reading
    // standard output gets nothing; help that was asked for goes to standard output and counts as
    // success.
    PrintToolHelp(stderr);
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintToolHelp(stdout);
    return kExitOk;
  }
  if (args[0] == "--version") {
    Out("platterkin-cli " PLATTERKIN_VERSION "\n");
    return kExitOk;
  }
  for (const Command& command : Commands()) {
    if (args[0] != command.name) continue;
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Parsing happens inside the guarded call, so a failure over the options is handled in the
    // same way as one in the command itself.
    return RunGuarded(command.name, [&] {
      Args parsed = ParseArgs(rest, command.spec);
      // Answered before command.run, so asking for help never starts the operation.
      if (parsed.has("--help")) {
        Out(command.help);
        return kExitOk;
      }
      return command.run(parsed);
    });
  }
  ReportLine("unknown command '" + args[0] + "'");
  std::cerr << "Try 'platterkin-cli --help'.\n";
  return kExitUsage;
}

}  // namespace
}  // namespace pk::cli

int main(int argc, char** argv) {
  // Comes before Run, so that the protection is in place when a command first writes a file.
  pk::ProtectFileWritesFromSignals();
#ifdef _WIN32
  // File contents go out byte for byte ("get IMAGE FILE -"), and listings and messages end their
  // lines as on every other system, so neither stream translates line ends.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  int status = pk::cli::Run(argc, argv);
  // Standard output is buffered, so a full disk may show only at this flush, while ferror
  // remembers a write that failed earlier. Either one replaces the command's own status: a listing
  // that never fully arrived must not exit with 0.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("platterkin-cli: standard output");
    return pk::cli::kExitRefused;
  }
  return status;
}
