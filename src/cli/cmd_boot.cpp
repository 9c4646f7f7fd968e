/*
 * Puts a DOS file from the PC into an image so that the disk boots, then prints what the core
 * reports about it. The image is opened for change first, which takes its lock; the DOS goes into
 * the document in memory, and SaveImage writes that back under the same guard. A refusal before
 * the save leaves Run by an exception, so the image file stays as it was.
 */
#include "cli/cli.h"
#include "host/addpcfile.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.size() != 2) BadUsage("boot needs IMAGE and DOSFILE");
  const std::string& image = args.positional[0];
  const std::string& dosFile = args.positional[1];
  const auto n = args.options.find("--name");
  Document doc;
  ImageFileGuard guard;
  OpenImageForChange(doc, guard, image);
  const std::string report = Require(MakeBootableFromPcFile(doc, dosFile, n != args.options.end() ? n->second : ""));
  SaveImage(doc, guard);
  // Printed only after the save has gone through, so a failed save is not preceded by a report of
  // success.
  Out(image + ": " + report + "\n");
  return kExitOk;
}

}  // namespace

Command BootCommand() {
  return {"boot",
          {{"", {{"IMAGE", Completes::Image}, {"DOSFILE", Completes::PcFile}}, "make a disk bootable with a DOS file"}},
          "Makes the disk boot with the DOS in DOSFILE (such as samdos2; none comes with this program).\n"
          "The DOS goes in as the first file of the directory, as CODE at 32768, its data from track 4\n"
          "sector 1 on in one run of sectors, where the SAM's ROM loads it. It must carry \"BOOT\" at\n"
          "bytes 247-250. The first slot and those sectors must be free: make a new disk bootable\n"
          "before adding files. After booting, the DOS runs the first file whose name starts with AUTO\n"
          "(see 'put --auto'). Prints what the disk will then run.\n",
          "",
          {{"--name", "NAME", "the DOS file's SAM name (default: the PC name), kept to the rules of ren"}},
          "",
          Run};
}

}  // namespace pk::cli
