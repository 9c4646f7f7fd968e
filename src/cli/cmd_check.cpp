/*
 * Looks for damage in images and says whether their disks boot, as text or as one line of JSON per
 * image. ForEachImage loads the images and runs the lambda on them, maybe on several workers at
 * once; the lambda only reads what it shares with the others and prints through Out, which lets
 * the output keep the order of the paths. An image's status comes from its damage alone, and
 * ForEachImage gives back the worst one.
 */
#include "cli/cli.h"
#include "report/json.h"
#include "samfs/boot.h"
#include "samfs/check.h"
#include "samfs/summary.h"
#include "samfs/text.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.empty()) BadUsage("check needs at least one IMAGE");
  const bool json = args.has("--json");
  return ForEachImage(
      args.positional, JobsOption(args),
      [&](Document& doc, std::size_t, const std::string& path, const std::vector<ListingRow>&, const ImageFormat&) {
        const std::vector<Damage> damage = CheckDisk(doc);
        if (json) {
          Out(CheckJson(doc, path, damage) + "\n");
          return damage.empty() ? kExitOk : kExitRefused;
        }
        // Only the text lines need a printable path; CheckJson gets the path as it was given.
        const std::string shown = PrintableHostText(path);
        if (const std::string warning = NotSamDiskText(doc); !warning.empty()) Out(shown + ": " + warning + "\n");
        if (damage.empty()) Out(shown + ": no damage found\n");
        for (const Damage& d : damage) Out(shown + ": " + DamageLine(d) + "\n");
        Out(shown + ": " + PrintableText(BootReport(doc)) + "\n");
        // Neither the warning nor the boot report counts here: a disk without damage that does not
        // boot still gives 0.
        return damage.empty() ? kExitOk : kExitRefused;
      });
}

}  // namespace

Command CheckCommand() {
  return {"check",
          {{"", {{"IMAGE", Completes::Image, false, true}}, "report damaged files and whether the disk boots"}},
          "Reports what is damaged in each image, after one line when it does not look like a SAM\n"
          "disk at all (most of its files damaged): sector chains that end, leave the disk or loop\n"
          "back before their sector count (the files the listing marks !),\n"
          "sector counts above what a disk holds, sector maps that overlap or disagree with the chain,\n"
          "and files whose maps claim directory sectors. Then says whether the disk boots and what it\n"
          "runs by itself, such as \"bootable: DOS in slot 1; runs AUTOGAME (CODE at 32768)\", or why\n"
          "it does not boot. Exit status 0 when nothing is damaged, 1 otherwise.\n",
          "",
          {{"--json", "",
            "one JSON document per image, one per line, for programs: each finding with the number, name "
            "and damage fields of 'ls --json', and whether the disk boots (bootable, boot); described in the "
            "README"},
           JobsDeclaration()},
          "",
          Run};
}

}  // namespace pk::cli
