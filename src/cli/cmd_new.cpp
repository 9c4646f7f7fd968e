/*
 * Makes an empty disk image file in a chosen format, with an optional disk name. The format is
 * settled first because the rules for the name depend on it. An existing path is refused without
 * --force before the image is built in a Document and written out.
 */
#include "cli/cli.h"
#include "image/imagefile.h"
#include "samfs/direntry.h"
#include "samfs/diskname.h"
#include "samfs/newimage.h"
#include "samfs/text.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.size() != 1) BadUsage("new needs one IMAGE");
  const std::string& path = args.positional[0];

  // Stays SAM-DOS when --format is not given. The spellings accepted below have to match the
  // choices that NewCommand declares.
  int format = kSamDos;
  if (auto it = args.options.find("--format"); it != args.options.end()) {
    if (it->second == "samdos")
      format = kSamDos;
    else if (it->second == "masterdos")
      format = kMasterDos;
    else if (it->second == "bdos")
      format = kBDos;
    else
      BadUsage("unknown format '" + it->second + "' (samdos, masterdos or bdos)");
  }
  std::string name;
  if (auto it = args.options.find("--name"); it != args.options.end()) {
    // Also catches --name without --format, since the format is then still SAM-DOS.
    if (format == kSamDos) BadUsage("a SAM-DOS disk has no name; use --format masterdos or bdos");
    // The limit follows the format: 10 characters on MasterDOS, 16 on B-DOS.
    name = DiskText(it->second, static_cast<std::size_t>(entry::DiskNameLength(format)), "disk name");
    if (const Outcome<> checked = CheckDiskName(format, name); !checked) BadUsage(Latin1ToUtf8(checked.Message()));
  }
  if (!args.has("--force") && PathExists(path)) RefuseCommand(path + " exists already (use --force to replace it)");

  Document doc;
  Require(NewDiskImage(doc, format, name));
  // WriteImageFileAnew is given just the document, so the path has to travel inside it.
  doc.ImageFileName = path;
  WriteImageFileAnew(doc);
  return kExitOk;
}

}  // namespace

Command NewCommand() {
  return {"new",
          {{"", {{"IMAGE", Completes::Image}}, "make an empty disk image"}},
          "Makes an empty disk image: " + SaveRuleText("IMAGE") + ".\n",
          "",
          {{"--format",
            "samdos|masterdos|bdos",
            "directory flavour (samdos when not given)",
            Completes::Choice,
            {"samdos", "masterdos", "bdos"}},
           {"--name", "NAME", "disk name: up to 10 characters on MasterDOS, 16 on B-DOS"},
           {"--force", "", "replace an existing file"}},
          "",
          Run};
}

}  // namespace pk::cli
