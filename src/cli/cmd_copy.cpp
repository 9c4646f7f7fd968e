/*
 * Copies files from one image into another in two steps: each FILE is first turned into directory
 * slots of the source, then the slots are read one by one with CopyOfSamFile and added to the
 * destination in memory. The source is only read, while the destination is opened for change under
 * a guard that lasts until after the save. A damaged file, or one the destination refuses, makes
 * the exit status 1 but does not stop the others.
 */
#include <algorithm>
#include <filesystem>

#include "cli/cli.h"
#include "samfs/direntry.h"
#include "samfs/samfile.h"
#include "samfs/text.h"

namespace pk::cli {
namespace {

// Compares the files themselves and not the spelling, so a link to the source or another path to
// it counts as the same file. An error, such as a path that does not exist, gives false and is
// left to the opening of the images.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(FsPath(a), FsPath(b), ec) && !ec;
}

int Run(const Args& args) {
  if (args.positional.size() < 3) BadUsage("copy needs SRC-IMAGE, at least one FILE and DEST-IMAGE");
  const std::string& source = args.positional.front();
  const std::string& dest = args.positional.back();
  if (SameFile(source, dest)) RefuseCommand(source + ": copying into the same image; use two images");
  Document from;
  const std::vector<ListingRow> rows = OpenImage(from, source);
  // Every FILE is found before anything is copied, so a wrong one changes nothing.
  std::vector<int> slots;
  // The first and the last argument are the images, so with five arguments the FILEs are those at
  // 1, 2 and 3.
  for (std::size_t i = 1; i + 1 < args.positional.size(); ++i) {
    for (const int row : FindRows(rows, args.positional[i], source)) {
      const int slot = rows[static_cast<std::size_t>(row)].slot;
      // Two FILEs may name the same file, as '*.M' and 'A.M' do; it is copied once, at the place
      // where it was first named.
      if (std::ranges::find(slots, slot) == slots.end()) slots.push_back(slot);
    }
  }

  Document to;
  ImageFileGuard guard;
  OpenImageForChange(to, guard, dest);
  int status = kExitOk;
  const bool damagedToo = args.has("--damaged");
  for (const int slot : slots) {
    const SamFileCopy copy = CopyOfSamFile(from, slot);
    // A damaged file is named as get names it, by the source's number.
    if (!copy.damage.empty()) {
      // The slot was taken from these same rows, so the search finds one and needs no test before
      // it is used.
      const auto row = std::ranges::find(rows, slot, &ListingRow::slot);
      ReportLine(source + ": file " + row->number + " (" + PrintableText(TrimName(row->name)) +
                 ") is damaged: " + copy.damage +
                 (damagedToo ? " (copied anyway, with zeros where its data is missing)"
                             : " (not copied; --damaged copies it with zeros where its data is missing)"));
      status = kExitRefused;
      if (!damagedToo) continue;
    }
    if (const Outcome<AddResult> added = AddSamFileCopy(to, copy, damagedToo); !added) {
      // Named by its name: its number in the source means nothing in the destination.
      const std::string name = DirEntry::Read(entry::At(from, slot)).TrimmedName();
      ReportLine(dest + ": " + PrintableText(name) + ": " + Latin1ToUtf8(added.Message()));
      status = kExitRefused;
    }
  }
  // One save after all the files, and none when the document is not marked as changed.
  if (to.ImageModified) SaveImage(to, guard);
  return status;
}

}  // namespace

Command CopyCommand() {
  return {"copy",
          {{"",
            {{"SRC-IMAGE", Completes::Image},
             {"FILE", Completes::FileInImage, false, true},
             {"DEST-IMAGE", Completes::Image}},
            "copy files between images, whole",
            {"--damaged"}}},
          "Copies files from one image to another with everything of them: type, flags, name,\n"
          "addresses, auto-run line, date and data. Each goes where put would place a new file. FILE\n"
          "is a number as the listing shows it, a name, or a pattern such as '*.M' (quoted from the\n"
          "shell) for every file it matches. If any FILE is not found, nothing is copied; a file that\n"
          "does not fit is reported and the others still go in (exit status 1).\n",
          "",
          {{"--damaged", "",
            "copy damaged files too: a copy looks sound, with zeros where the chain gave nothing (otherwise a "
            "damaged file is named and left out)"}},
          "",
          Run};
}

}  // namespace pk::cli
