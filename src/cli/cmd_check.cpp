#include "cli/cli.h"
#include "image/fileerror.h"
#include "samfs/check.h"
#include "samfs/text.h"

#include <iostream>

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.empty()) BadUsage("check needs at least one IMAGE");
  int status = kExitOk;
  Document doc;
  for (const std::string& path : args.positional) {
    try {
      auto rows = OpenImage(doc, path);
      auto damage = CheckDisk(doc);
      if (damage.empty()) {
        Out(path + ": no damage found\n");
        continue;
      }
      status = kExitRefused;
      for (const Damage& d : damage) {
        std::string where = "file " + std::to_string(d.slot + 1) + " (" + Latin1ToUtf8(TrimName(d.name)) + ")";
        Out(path + ": " + where + ": " + d.problem + "\n");
      }
    } catch (const Failure& f) {
      std::cerr << "platterkin-cli: " << f.what() << "\n";
      status = kExitRefused;
    } catch (const FileError& e) {
      std::cerr << "platterkin-cli: " << e.path() << ": " << e.description() << "\n";
      status = kExitRefused;
    }
  }
  return status;
}

}  // namespace

Command CheckCommand() {
  return {"check", "check IMAGE...                report damaged files",
          "Usage: platterkin-cli check IMAGE...\n"
          "Reports what is damaged in each image: broken sector chains, sector maps that overlap or\n"
          "disagree with the chain, and files whose maps claim directory sectors. Exit status 0 when\n"
          "nothing is damaged, 1 otherwise.\n",
          {{}, {}}, Run};
}

}  // namespace pk::cli
