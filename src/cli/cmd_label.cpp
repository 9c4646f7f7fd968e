/*
 * Shows or sets the name of a disk image, depending on whether NAME is given. Setting it holds an
 * ImageFileGuard from opening to saving, and the name must pass a check and the change itself
 * before anything is saved.
 */
#include "cli/cli.h"
#include "samfs/diskname.h"
#include "samfs/text.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.empty() || args.positional.size() > 2) BadUsage("label needs IMAGE and maybe NAME");
  const std::string& image = args.positional[0];
  Document doc;
  if (args.positional.size() == 1) {
    OpenImage(doc, image);
    const std::string name = TrimName(doc.DiskName);
    // A disk without a name prints nothing at all, not an empty line.
    if (!name.empty()) Out(PrintableText(name) + "\n");
    return kExitOk;
  }
  ImageFileGuard guard;
  OpenImageForChange(doc, guard, image);
  // The length limit depends on the disk's format, so the image has to be open before NAME can be
  // converted.
  const std::string name = DiskText(args.positional[1], static_cast<std::size_t>(DiskNameMaxLength(doc)), "disk name");
  if (const Outcome<> checked = CheckDiskName(doc.DosFormat, name); !checked) BadUsage(Latin1ToUtf8(checked.Message()));
  // Either refusal ends the command ahead of SaveImage, so a bad name leaves the image file
  // unwritten.
  if (const Outcome<> named = ChangeDiskName(doc, name); !named) BadUsage(Latin1ToUtf8(named.Message()));
  SaveImage(doc, guard);
  return kExitOk;
}

}  // namespace

Command LabelCommand() {
  return {"label",
          {{"", {{"IMAGE", Completes::Image}, {"NAME", Completes::Nothing, true}}, "show or set the disk name"}},
          "Without NAME, prints the disk name (nothing when the disk has none). With NAME, names the\n"
          "disk: up to 10 characters, 16 on a B-DOS disk. Naming a SAM-DOS disk makes it MasterDOS.\n",
          "",
          {},
          "",
          Run};
}

}  // namespace pk::cli
