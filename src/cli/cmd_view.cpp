/*
 * Shows one file of an image as a BASIC listing, as a hex dump or as a PNG picture. ViewSamFile
 * works out what the content is, and Run picks the output from the kind it reports and from the
 * options. Damage does not stop the output where there is something to show: what could be read is
 * written first, and the refusal that makes the exit status 1 follows.
 */
#include <cstdio>

#include "cli/cli.h"
#include "platform/fileerror.h"
#include "platform/fileio.h"
#include "samfs/direntry.h"
#include "samfs/text.h"
#include "view/hexview.h"
#include "view/png.h"
#include "view/view.h"

namespace pk::cli {
namespace {

// The newline is added after PrintableText has dealt with the line, so it is not itself subject to
// that conversion. The lines are joined first and go out in a single call.
void PrintLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += PrintableText(line) + "\n";
  Out(text);
}

int Run(const Args& args) {
  if (args.positional.size() != 2) BadUsage("view needs IMAGE and FILE");
  const bool png = args.options.count("--png") != 0;
  if (png && args.has("--hex")) BadUsage("--png and --hex exclude each other");
  const std::string& image = args.positional[0];
  Document doc;
  const auto rows = OpenImage(doc, image);
  // FindRow gives a place in `rows`; ViewSamFile below is given the row's own slot, not this
  // index.
  const ListingRow& row = rows[static_cast<std::size_t>(FindRow(rows, args.positional[1], image))];
  const std::string name = image + ": " + PrintableText(TrimName(row.name));

  const FileView view = ViewSamFile(doc, row.slot, args.has("--hex"));
  // A damaged file is shown as far as it goes, and said to be damaged after it.
  const std::string damage =
      view.damage.empty()
          ? ""
          : image + ": file " + row.number + " (" + PrintableText(TrimName(row.name)) + ") is damaged: " + view.damage;
  if (png) {
    // Both refusals come before any output, so a file that already exists at OUT stays as it was
    // when there is no picture to write.
    if (view.kind != ViewKind::Picture) RefuseCommand(name + " is no screen (its type is " + row.type + ")");
    if (!view.screen.Valid()) RefuseCommand(name + ": " + view.screen.problem + (damage.empty() ? "" : "\n" + damage));
    // The picture as the desktop shows it: the screen's 4:3 shape at 512 x 384. zlib's usual level:
    // a few per cent larger than its smallest, at a third of the time.
    const std::vector<std::uint8_t> bytes = EncodePng(ScaleForDisplay(view.screen.picture), {6});
    // `at` finds its key here, because `png` is true only when --png is among the options.
    const std::string& out = args.options.at("--png");
    if (out == "-") {
      if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        ThrowFileError("write", "standard output");
    } else {
      WriteFileAtomically(out, bytes);
    }
    // The picture is already written at this point; the refusal only adds the message and the
    // failing status.
    if (!damage.empty()) RefuseCommand(damage);
    return kExitOk;
  }
  if (view.kind == ViewKind::Listing) {
    PrintLines(view.listing.lines);
    // Damage to the file is told ahead of a problem in the listing. RefuseCommand does not return,
    // so with both only the damage is named.
    if (!damage.empty()) RefuseCommand(damage);
    if (!view.listing.Valid()) RefuseCommand(name + ": " + view.listing.problem);
    return kExitOk;
  }
  // Reached by any file that is not a listing, also by a screen when --png was not given.
  PrintLines(HexView(view.content));
  if (!damage.empty()) RefuseCommand(damage);
  return kExitOk;
}

}  // namespace

Command ViewCommand() {
  return {"view",
          {{"",
            {{"IMAGE", Completes::Image}, {"FILE", Completes::FileInImage}},
            "list a SAM BASIC program, show bytes, or write a screen as PNG",
            {"--hex"}},
           {"", {{"IMAGE", Completes::Image}, {"FILE", Completes::FileInImage}}, "", {"--png"}}},
          "Shows a file of the image. A SAM BASIC program is listed as the SAM lists it; any other\n"
          "file is shown as its bytes, 16 to a line, in hex and as text. FILE is its number as the\n"
          "listing shows it, or its name.\n",
          "",
          {{"--hex", "", "show the bytes of any file, also of a BASIC program"},
           {"--png", "OUT",
            "write a SCREEN$ (SAM modes 1-4, or a ZX Spectrum screen) as a 512 x 384 PNG picture to OUT "
            "(replaced if it exists; - for standard output)",
            Completes::Png}},
          "A program whose lines are damaged is listed up to the damage, with exit status 1. A file\n"
          "whose chain is damaged (as get and check say) is shown all the same, then named with\n"
          "what is wrong on standard error, with exit status 1.\n",
          Run};
}

}  // namespace pk::cli
