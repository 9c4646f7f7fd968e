#include <iostream>

#include "cli/cli.h"
#include "host/pcfiles.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.size() < 2) BadUsage("put needs IMAGE and at least one PCFILE");
  const std::string& image = args.positional[0];
  Document doc;
  ImageFileGuard guard;
  OpenImageForChange(doc, guard, image);
  int status = kExitOk;
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    const std::string& pcFile = args.positional[i];
    // A file that cannot be read ends the command before the image is written: all or nothing.
    const Outcome<AddResult> added = SaveSamFile(doc, pcFile);
    if (!added) {
      ReportLine(pcFile + ": " + Latin1ToUtf8(added.Message()));
      status = kExitRefused;
    } else if (!added->nameNote.empty()) {
      ReportLine(pcFile + ": " + added->nameNote);
    }
  }
  if (doc.ImageModified) SaveImage(doc, guard);
  return status;
}

}  // namespace

Command PutCommand() {
  return {"put",
          "put IMAGE PCFILE...           add PC files as SAM CODE files",
          "Usage: platterkin-cli put IMAGE PCFILE...\n"
          "Adds each PC file whole and unchanged as a SAM CODE file named after it: cut to 10\n"
          "characters, with _ for each character a SAM name cannot show (printable ASCII, \xC2\xA3 and\n"
          "\xC2\xA9 it can); a name so changed is reported. A file that get --with-header wrote\n"
          "(.samfile) goes back as the SAM file it was: type, flags, name, addresses, auto-run line and\n"
          "date. A file that does not fit, or whose name another file has already (letter case aside,\n"
          "as the SAM compares names), is reported and the others still go in; the exit status is then\n"
          "1. If a PC file cannot be read, the image is left as it was.\n",
          {{}, {}},
          Run};
}

}  // namespace pk::cli
