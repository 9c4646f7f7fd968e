#include "cli/cli.h"
#include "cli/floppytransfer.h"
#include "floppy/floppydrive.h"
#include "floppy/wholedisk.h"
#include "image/imagefile.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.size() != 1) BadUsage("fdread needs one IMAGE");
  const std::string& path = args.positional[0];
  // Refused before the disk is read, not after half a minute of reading.
  if (!args.has("--force") && PathExists(path)) RefuseCommand(path + " exists already (use --force to replace it)");

  FloppyDrive drive(FloppyDeviceFor(args));
  // A drive file of the wrong kind is refused before a byte of it is read or written.
  if (const Outcome<> usable = CheckFloppyDevice(drive.Device()); !usable) RefuseCommand(usable.Message());
  ImageBuffer image;
  TransferPlace stopped;
  Outcome<> result = Done();
  {
    TransferMeter meter("Reading");
    result = ReadSamDisk(
        drive.Channel(), image, [&meter](int done) { meter.Show(done); }, &stopped);
  }
  if (!result) RefuseCommand(TransferError("Disk Loading Error", stopped, result));
  // Only a whole disk is written, and atomically: a failure leaves no file behind.
  WriteImageFile(path, image);
  return kExitOk;
}

}  // namespace

Command FdreadCommand() {
  return {"fdread",
          {{"", {{"IMAGE", Completes::Image}}, "read a whole SAM floppy into an image"}},
          "Reads the whole SAM floppy in the drive into IMAGE: " + SaveRuleText("IMAGE") +
              ". IMAGE is written only when every track was read.\n",
          "",
          {{"--device", "DEV",
            "the drive: a floppy device such as " PLATTERKIN_DEFAULT_FLOPPY
            ", or an 819,200-byte file in DSK order standing in for one (default: $PLATTERKIN_FLOPPY, "
            "else " PLATTERKIN_DEFAULT_FLOPPY ")",
            Completes::PcFile},
           {"--force", "", "replace IMAGE if it exists"}},
          "",
          Run};
}

}  // namespace pk::cli
