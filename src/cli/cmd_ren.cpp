/*
 * Renames one file of an image: the new name is converted and measured before the image is opened,
 * then the file is looked up, renamed in the loaded document and saved.
 */
#include "cli/cli.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/text.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.size() != 3) BadUsage("ren needs IMAGE, FILE and NEWNAME");
  const std::string& image = args.positional[0];
  // Blanks at both ends are dropped before the name's length counts.
  const std::string name = Require(TypedFileName(TrimName(args.positional[2])));
  // The length is taken from the converted name, not from the typed text: a pound sign is two
  // bytes as typed in UTF-8 but one byte as the SAM stores it.
  if (name.size() > static_cast<std::size_t>(entry::kFileNameLength))
    BadUsage("name '" + args.positional[2] + "' is longer than " + std::to_string(entry::kFileNameLength) +
             " characters");
  Document doc;
  ImageFileGuard guard;
  auto rows = OpenImageForChange(doc, guard, image);
  // FindRow's result is an index into `rows`, so the rows must come from this same document.
  Require(RenameSamFile(doc, FindRow(rows, args.positional[1], image), name));
  SaveImage(doc, guard);
  return kExitOk;
}

}  // namespace

Command RenCommand() {
  return {"ren",
          {{"", {{"IMAGE", Completes::Image}, {"FILE", Completes::FileInImage}, {"NEWNAME"}}, "rename a file"}},
          "Gives the file a new name of up to 10 characters; blanks at both ends are dropped. A name\n"
          "keeps to what the SAM shows as typed: printable ASCII, with \xC2\xA3 and \xC2\xA9 stored as the\n"
          "SAM's own (0x60 and 0x7F); ` and other characters are refused. A name another file has\n"
          "already, letter case aside, is refused, as is an empty one.\n",
          "",
          {},
          "",
          Run};
}

}  // namespace pk::cli
