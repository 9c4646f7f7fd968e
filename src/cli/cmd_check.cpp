#include "cli/cli.h"
#include "samfs/check.h"
#include "samfs/summary.h"
#include "samfs/text.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.empty()) BadUsage("check needs at least one IMAGE");
  Document doc;
  return ForEachImage(args.positional, doc,
                      [&](const std::string& path, const std::vector<ListingRow>&, const ImageFormat&) {
                        const std::vector<Damage> damage = CheckDisk(doc);
                        const std::string shown = PrintableHostText(path);
                        if (const std::string warning = NotSamDiskText(doc); !warning.empty())
                          Out(shown + ": " + warning + "\n");
                        if (damage.empty()) {
                          Out(shown + ": no damage found\n");
                          return kExitOk;
                        }
                        for (const Damage& d : damage)
                          Out(shown + ": " + DamageLine(d) + "\n");
                        return kExitRefused;
                      });
}

}  // namespace

Command CheckCommand() {
  return {"check",
          "check IMAGE...                report damaged files",
          "Usage: platterkin-cli check IMAGE...\n"
          "Reports what is damaged in each image, after one line when it does not look like a SAM\n"
          "disk at all (most of its files damaged): sector chains that end, leave the disk or loop\n"
          "back before their sector count (the files the listing marks !),\n"
          "sector counts above what a disk holds, sector maps that overlap or disagree with the chain,\n"
          "and files whose maps claim directory sectors. Exit status 0 when nothing is damaged, 1\n"
          "otherwise.\n",
          {{}, {}},
          Run};
}

}  // namespace pk::cli
