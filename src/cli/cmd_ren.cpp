#include "cli/cli.h"
#include "samfs/direntry.h"
#include "samfs/files.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.size() != 3) BadUsage("ren needs IMAGE, FILE and NEWNAME");
  const std::string& image = args.positional[0];
  // Blanks at both ends are dropped before the name's length counts.
  const std::string name = DiskText(TrimName(args.positional[2]), entry::kFileNameLength, "name");
  Document doc;
  ImageFileGuard guard;
  auto rows = OpenImageForChange(doc, guard, image);
  Require(RenameSamFile(doc, FindRow(rows, args.positional[1], image), name));
  SaveImage(doc, guard);
  return kExitOk;
}

}  // namespace

Command RenCommand() {
  return {"ren",
          "ren IMAGE FILE NEWNAME        rename a file",
          "Usage: platterkin-cli ren IMAGE FILE NEWNAME\n"
          "Gives the file a new name of up to 10 characters; blanks at both ends are dropped.\n",
          {{}, {}},
          Run};
}

}  // namespace pk::cli
