#include <algorithm>

#include "cli/cli.h"
#include "samfs/files.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.size() < 2) BadUsage("rm needs IMAGE and at least one FILE");
  const std::string& image = args.positional[0];
  Document doc;
  ImageFileGuard guard;
  auto rows = OpenImageForChange(doc, guard, image);
  // Every FILE is found before anything is deleted, so a wrong one changes nothing.
  std::vector<int> doomed;
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    const std::vector<int> matches = FindRows(rows, args.positional[i], image);
    doomed.insert(doomed.end(), matches.begin(), matches.end());
  }
  std::sort(doomed.begin(), doomed.end());
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  // From the last row up, so that the earlier rows keep their indices.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) Require(DeleteSamFile(doc, *it));
  SaveImage(doc, guard);
  return kExitOk;
}

}  // namespace

Command RmCommand() {
  return {"rm",
          {{"", {{"IMAGE", Completes::Image}, {"FILE", Completes::FileInImage, false, true}}, "delete files"}},
          "Deletes the files from the image's directory. Their sectors become free; nothing else of\n"
          "the disk changes. A pattern such as 'BASS*' (quoted from the shell) deletes every file it\n"
          "matches. If any FILE is not found, or a pattern matches nothing, nothing is deleted.\n",
          "",
          {},
          "",
          Run};
}

}  // namespace pk::cli
