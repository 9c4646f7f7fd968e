/*
 * Writes a whole image onto the floppy in the drive. The image is loaded and the device checked
 * before the first write, since a refusal after that would leave a half-written disk. WriteSamDisk
 * reports its progress to the meter through the callback and, when it fails, leaves in `stopped`
 * the place it had reached, from which the error message is made.
 */
#include "cli/cli.h"
#include "cli/floppytransfer.h"
#include "floppy/floppydrive.h"
#include "floppy/wholedisk.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.size() != 1) BadUsage("fdwrite needs one IMAGE");
  Document doc;
  LoadImage(doc, args.positional[0]);

  FloppyDrive drive(FloppyDeviceFor(args));
  // A drive file of the wrong kind is refused before a byte of it is read or written.
  if (const Outcome<> usable = CheckFloppyDevice(drive.Device()); !usable) RefuseCommand(usable.Message());
  TransferPlace stopped;
  // Declared outside the block because it has to outlive the meter; the write replaces this first
  // value.
  Outcome<> result = Done();
  {
    // The block ends the meter's life before the result is looked at, so a failure is reported
    // with the meter gone.
    TransferMeter meter("Writing");
    result = WriteSamDisk(
        drive.Channel(), doc.DiskImage, [&meter](int done) { meter.Show(done); }, &stopped);
  }
  if (!result) RefuseCommand(TransferError("Disk write Error", stopped, result));
  return kExitOk;
}

}  // namespace

Command FdwriteCommand() {
  return {"fdwrite",
          {{"", {{"IMAGE", Completes::Image}}, "write an image onto a whole SAM floppy"}},
          "Writes the image IMAGE (any image the tool reads) onto the floppy in the drive, every\n"
          "sector of it.\n"
          "The floppy is overwritten without a question; a failure stops the write at the sector\n"
          "it names, with the disk written up to there.\n",
          "",
          {{"--device", "DEV",
            "the drive: a floppy device such as " PLATTERKIN_DEFAULT_FLOPPY
            ", or an 819,200-byte file in DSK order standing in for one (default: $PLATTERKIN_FLOPPY, "
            "else " PLATTERKIN_DEFAULT_FLOPPY ")",
            Completes::PcFile}},
          "",
          Run};
}

}  // namespace pk::cli
