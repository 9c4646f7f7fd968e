#include "cli/cli.h"
#include "image/imagefile.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.size() != 2) BadUsage("convert needs IN and OUT");
  const std::string& out = args.positional[1];
  if (!args.has("--force") && PathExists(out)) RefuseCommand(out + " exists already (use --force to replace it)");
  Document doc;
  LoadImage(doc, args.positional[0]);
  doc.ImageFileName = out;
  WriteImageFileAnew(doc);
  return kExitOk;
}

}  // namespace

Command ConvertCommand() {
  return {"convert",
          {{"", {{"IN", Completes::Image}, {"OUT", Completes::Image}}, "copy an image between DSK, MGT and SAD"}},
          "Writes the image IN (any image the tool reads) to OUT: " + SaveRuleText("OUT") + " (x.mgt.gz, x.sad.gz).\n",
          "",
          {{"--force", "", "replace OUT if it exists"}},
          "",
          Run};
}

}  // namespace pk::cli
