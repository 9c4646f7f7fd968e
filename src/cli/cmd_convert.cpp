/*
 * Writes images again in the layout that the new file name's ending selects. Given IN and OUT it
 * converts one image; with --to it goes through many and makes each new name from the old one.
 * Both ways load a Document, set its ImageFileName to the new path and leave the layout to
 * WriteImageFileAnew. That call replaces whatever is there, so the test for an existing file has
 * to come before it.
 */
#include "cli/cli.h"
#include "image/imagefile.h"
#include "samfs/text.h"

namespace pk::cli {
namespace {

// The name of a kind to convert to: "mgt", ".sad.gz" and the like, as a suffix with its dot.
std::string KindSuffix(const std::string& kind) {
  const std::string suffix = kind.starts_with(".") ? kind : "." + kind;
  // The "x" gives the suffix a stem, so that it can be tested as a whole file name. The second
  // test turns away a bare "gz", which says how to compress but names no layout: without its .gz
  // nothing is left of it.
  if (!IsImageFileName("x" + suffix) || (HasGzSuffix(suffix) && WithoutGzSuffix(suffix).empty()))
    BadUsage("--to needs the name ending of an image file the tool writes (dsk, mgt or sad, maybe with .gz), not '" +
             kind + "'");
  return suffix;
}

// The path with its image-file ending (".dsk", ".mgt.gz", ...) replaced by `suffix`; a name without
// one gets the suffix added.
std::string Renamed(const std::string& path, const std::string& suffix) {
  // With the suffix .mgt, games/a.dsk.gz loses .gz, then .dsk, and becomes games/a.mgt. When what
  // is left without .gz is no image name, the whole path is kept: notes.gz becomes notes.gz.mgt.
  std::string_view stem = WithoutGzSuffix(path);
  if (IsImageFileName(stem)) {
    const std::size_t dot = stem.rfind('.');
    stem = stem.substr(0, dot);
  } else {
    stem = path;
  }
  return std::string(stem) + suffix;
}

int RunEach(const Args& args) {
  const std::string suffix = KindSuffix(args.options.at("--to"));
  if (args.positional.empty()) BadUsage("convert --to needs at least one IMAGE");
  const bool force = args.has("--force");
  return ForEachImage(
      args.positional, JobsOption(args),
      [&](Document& doc, std::size_t, const std::string& path, const std::vector<ListingRow>&, const ImageFormat&) {
        const std::string out = Renamed(path, suffix);
        // Comes before the test of --force, which would otherwise let an image be written over
        // itself.
        if (out == path) RefuseCommand(path + " has that name ending already");
        if (!force && PathExists(out)) RefuseCommand(out + " exists already (use --force to replace it)");
        doc.ImageFileName = out;
        WriteImageFileAnew(doc);
        return kExitOk;
      });
}

int Run(const Args& args) {
  if (args.options.count("--to")) return RunEach(args);
  if (args.options.count("--jobs")) BadUsage("-j is for convert --to");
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
          {{"",
            {{"IN", Completes::Image}, {"OUT", Completes::Image}},
            "copy an image between DSK, MGT and SAD",
            {"--force"}},
           {"--to",
            {{"IMAGE", Completes::Image, false, true}},
            "write each image as another kind beside it",
            {"--force", "--jobs"}}},
          "Writes the image IN (any image the tool reads) to OUT: " + SaveRuleText("OUT") +
              " (x.mgt.gz, x.sad.gz).\n"
              "With --to, writes each IMAGE beside itself under its name with the ending KIND instead of\n"
              "its own (games/a.dsk.gz with --to mgt: games/a.mgt), by the same rule.\n",
          "",
          {{"--force", "", "replace OUT (with --to: each new image) if it exists"},
           {"--to",
            "KIND",
            "the ending of the new images: dsk, mgt or sad, each maybe followed by .gz",
            Completes::Choice,
            {"dsk", "mgt", "sad", "dsk.gz", "mgt.gz", "sad.gz"}},
           JobsDeclaration()},
          "",
          Run};
}

}  // namespace pk::cli
