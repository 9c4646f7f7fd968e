/*
 * Copies files out of a disk image to PC files or standard output. Run extracts a single file
 * itself and hands --all (through GetAll) and patterns to ExtractInto, which settles target names,
 * clashes and total size before its first write. Both routes load the image into a local Document,
 * pick files as indices into its listing rows and test each one for chain damage. A damaged file
 * makes the exit status kExitRefused, whether it was written or skipped.
 */
#include <filesystem>
#include <iostream>

#include "cli/cli.h"
#include "host/pcfiles.h"
#include "host/pcnames.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "samfs/files.h"
#include "samfs/samfile.h"
#include "samfs/text.h"

namespace pk::cli {
namespace {

// The most get --all writes without --force: far more than any sound disk holds.
constexpr std::uint64_t kMostToWrite = 16ull * kImageSize;

// The error_code overload keeps a path that cannot be examined from throwing: it counts as not a
// folder, as a missing path does.
bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(FsPath(path), ec);
}

// "IMAGE: file 3 (NAME) is damaged: chain ends after 501 of 1000 bytes", or empty for a sound file.
std::string DamageReport(const Document& doc, const std::string& image, const ListingRow& row) {
  const std::string damage = ChainDamage(doc, row.slot);
  if (damage.empty()) return {};
  return image + ": file " + row.number + " (" + PrintableText(TrimName(row.name)) + ") is damaged: " + damage;
}

// Where a damaged file is written, the callers report it after the write, so the line does not
// claim a write that has yet to happen.
void ReportDamage(const std::string& line, bool written) {
  ReportLine(line + (written ? " (written anyway)" : " (not written)"));
}

// Empty content skips fwrite, since data() of an empty vector may be null. A short count is an
// error, so output that stops midway is not taken for success.
void WriteToStdout(const std::vector<std::uint8_t>& bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
    ThrowFileError("write", "standard output");
}

// Extracts the files of `chosen` (indices of rows) into the folder `dir` under safe names.
int ExtractInto(const Document& doc, const std::string& image, const std::vector<ListingRow>& rows,
                const std::vector<int>& chosen, const std::string& dir, const Args& args) {
  const bool withHeader = args.has("--with-header");
  // Every name is decided before anything is written, so a refusal leaves the folder untouched.
  std::vector<int> slots;
  // Slots keep the order of `chosen`, because the write loop pairs targets[i] with chosen[i].
  for (const int i : chosen) slots.push_back(rows[static_cast<std::size_t>(i)].slot);
  // The suffix goes in here so that the check for existing files tests the final names, for
  // example with .samfile on the end.
  const std::vector<std::string> targets =
      ExtractionTargets(doc, slots, dir, withHeader ? kSamFileSuffix : std::string_view());
  // All clashes are gathered before refusing, so one run shows the user the full list.
  std::vector<std::string> existing;
  for (const std::string& target : targets) {
    if (PathExists(target)) existing.push_back(target);
  }
  if (!existing.empty() && !args.has("--force")) {
    // One path a line, each cleaned as every message is.
    ReportLine("these files exist already (use --force to replace them):");
    for (const std::string& path : existing) std::cerr << "  " << PrintableHostText(path) << "\n";
    EndCommand(kExitRefused);
  }
  // A hostile directory can make an 800K image claim gigabytes: thousands of entries, each with
  // the longest length its fields can say, all read from the same few sectors.
  std::uint64_t total = 0;
  // The sum is 64-bit because the claimed lengths can add up to gigabytes.
  for (const int slot : slots) total += ContentLength(doc, slot);
  // A total of exactly the limit still passes. The message divides the limit by kImageSize to get
  // 16 back, so it follows the constant if that changes.
  if (total > kMostToWrite && !args.has("--force"))
    RefuseCommand(image + ": its files would take " + std::to_string(total) + " bytes, more than " +
                  std::to_string(kMostToWrite / kImageSize) +
                  " times the image's size; the directory is likely damaged (use --force to write them all)");

  std::error_code ec;
  // Comes after the refusals above, so a refused command makes no folder. Missing parents are made
  // too, and a folder that exists already is no error.
  std::filesystem::create_directories(FsPath(dir), ec);
  if (ec) throw FileError("create the folder", dir, ec);
  const bool skipDamaged = args.has("--skip-damaged");
  int status = kExitOk;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const ListingRow& row = rows[static_cast<std::size_t>(chosen[i])];
    const std::string damage = DamageReport(doc, image, row);
    // A damaged file does not stop the loop: it is written or skipped, and the rest still follow.
    // Once set to kExitRefused, the status stays so even if later files are sound.
    if (damage.empty() || !skipDamaged) ExtractToPcFile(doc, row.slot, targets[i], withHeader);
    if (!damage.empty()) {
      ReportDamage(damage, !skipDamaged);
      status = kExitRefused;
    }
  }
  return status;
}

// Chooses every row, so the rest is the same as for a pattern. An image without files gives an
// empty choice, which still makes DIR and ends with kExitOk.
int GetAll(const Args& args) {
  if (args.positional.size() != 2) BadUsage("get --all needs IMAGE and DIR");
  const std::string& image = args.positional[0];
  Document doc;
  const auto rows = OpenImage(doc, image);
  std::vector<int> every;
  for (std::size_t i = 0; i < rows.size(); ++i) every.push_back(static_cast<int>(i));
  return ExtractInto(doc, image, rows, every, args.positional[1], args);
}

int Run(const Args& args) {
  // Tested before the argument count, because with --all the second argument is DIR and not FILE.
  if (args.has("--all")) return GetAll(args);
  if (args.positional.size() < 2 || args.positional.size() > 3) BadUsage("get needs IMAGE, FILE and maybe DEST");
  const std::string& image = args.positional[0];
  Document doc;
  auto rows = OpenImage(doc, image);
  bool pattern = false;
  // FindRows sets `pattern` when FILE is a pattern and not one file's number or name. The front()
  // below needs at least one match.
  const std::vector<int> matches = FindRows(rows, args.positional[1], image, &pattern);
  const bool toStdout = args.positional.size() == 3 && args.positional[2] == "-";
  // With '*.M' and DEST -, one match carries on below as a single file, while three matches come
  // in here with dir "-" and end in the usage error. Without DEST, dir is the current folder even
  // when just one file matches.
  if (pattern && !(toStdout && matches.size() == 1)) {
    // A pattern selects files, however many: they go into a folder (or the one it matches to
    // standard output).
    const std::string dir = args.positional.size() == 3 ? args.positional[2] : ".";
    // A DEST that does not exist is accepted, since ExtractInto makes it. An existing path that is
    // not a folder is refused.
    if (dir == "-" || (PathExists(dir) && !IsDirectory(dir)))
      BadUsage("the pattern " + args.positional[1] + " selects " + std::to_string(matches.size()) +
               " files; DEST must be a folder");
    return ExtractInto(doc, image, rows, matches, dir, args);
  }
  const ListingRow& row = rows[static_cast<std::size_t>(matches.front())];
  const std::string damage = DamageReport(doc, image, row);
  const bool write = damage.empty() || !args.has("--skip-damaged");
  const int status = damage.empty() ? kExitOk : kExitRefused;
  // Returns before DEST is looked at, so a skipped file neither replaces anything nor causes a
  // complaint about an existing one.
  if (!write) {
    ReportDamage(damage, false);
    return status;
  }
  const bool withHeader = args.has("--with-header");
  // Serves as the file name when DEST is missing or is a folder. A DEST that names a file is used
  // as it stands, with no suffix added.
  const std::string pcName = PcFileName(row.name) + std::string(withHeader ? kSamFileSuffix : std::string_view());

  std::string dest;
  bool mayReplace = true;  // a DEST given by name is replaced like cp does
  if (args.positional.size() == 3) {
    dest = args.positional[2];
    if (dest == "-") {
      WriteToStdout(withHeader ? EncodeSamFile(CopyOfSamFile(doc, row.slot)) : ExtractSamFile(doc, row.slot));
      if (!damage.empty()) ReportDamage(damage, true);
      return status;
    }
    // Inside a folder the name comes from the disk and not from the user, so replacing needs
    // --force. DEST out.bin is overwritten without asking, but DEST out, if a folder, refuses when
    // the file's name is already in it.
    if (IsDirectory(dest)) {
      dest = PathText(FsPath(dest) / FsPath(pcName));
      mayReplace = args.has("--force");
    }
  } else {
    dest = pcName;
    mayReplace = args.has("--force");
  }
  if (!mayReplace && PathExists(dest)) RefuseCommand(dest + " exists already (use --force to replace it)");
  ExtractToPcFile(doc, row.slot, dest, withHeader);
  if (!damage.empty()) ReportDamage(damage, true);
  return status;
}

}  // namespace

// Both forms lead to Run, which tells them apart by --all. The 16 in the text for --force is
// written by hand and has to follow kMostToWrite.
Command GetCommand() {
  return {"get",
          {{"",
            {{"IMAGE", Completes::Image}, {"FILE", Completes::FileInImage}, {"DEST", Completes::PcFile, true}},
            "extract a file (DEST - for standard output)",
            {"--force", "--with-header", "--skip-damaged"}},
           {"--all",
            {{"IMAGE", Completes::Image}, {"DIR", Completes::PcFile}},
            "extract every file into DIR",
            {"--force", "--with-header", "--skip-damaged"}}},
          "Extracts a file's content byte for byte. FILE is its number as the listing shows it, or its\n"
          "name (letter case and trailing blanks aside). DEST is a path, a folder, or - for standard\n"
          "output; without DEST the file goes into the current folder under a safe form of its name.\n"
          "A pattern such as '*.M' (quoted from the shell) for FILE extracts every file it matches into\n"
          "the folder DEST (made if missing; the current folder without DEST), as --all does; DEST -\n"
          "takes a pattern that matches one file.\n",
          "",
          {{"--all", "",
            "extract every file into DIR (made if missing) under safe names; files of the same name get _2, "
            "_3... before their extension"},
           {"--with-header", "",
            "keep the whole SAM file: its directory entry's fields (type, addresses, auto-run line, flags, "
            "date) and its data, in a .samfile that put restores as it was"},
           {"--force", "",
            "replace files that exist already (otherwise nothing is written); with --all, also write more "
            "than 16 times the image's size (only a damaged directory claims so much)"},
           {"--skip-damaged", "", "write no damaged file"}},
          "A damaged file (its chain ends, leaves the disk or loops back before its sector count, as\n"
          "the listing marks with !) is named on standard error with what is wrong, and the exit\n"
          "status is 1. It is still written, for recovery, unless --skip-damaged is given: what its\n"
          "chain gives, and zeros where the chain ends before the content does.\n",
          Run};
}

}  // namespace pk::cli
