#include <filesystem>
#include <set>

#include "cli/cli.h"
#include "platform/fileerror.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "samfs/files.h"

namespace pk::cli {
namespace {

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(FsPath(path), ec);
}

void WriteToStdout(const std::vector<std::uint8_t>& bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
    ThrowFileError("write", "standard output");
}

// "name_2.ext" for the second file of a name: the number goes before the extension.
std::string WithSuffix(const std::string& name, int n) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + "_" + std::to_string(n);
  return name.substr(0, dot) + "_" + std::to_string(n) + name.substr(dot);
}

int GetAll(const Args& args) {
  if (args.positional.size() != 2) BadUsage("get --all needs IMAGE and DIR");
  const std::string& image = args.positional[0];
  const std::string& dir = args.positional[1];
  Document doc;
  auto rows = OpenImage(doc, image);

  // Every name is decided before anything is written, so a refusal leaves the folder untouched.
  std::set<std::string> taken;  // by HostNameKey: on Windows "Game" and "GAME" are one file
  std::vector<std::string> targets;
  std::vector<std::string> existing;
  for (const ListingRow& row : rows) {
    const std::string base = PcNameFor(row.name);
    std::string name = base;
    for (int n = 2; taken.count(HostNameKey(name)); ++n) name = WithSuffix(base, n);
    taken.insert(HostNameKey(name));
    std::string target = PathText(FsPath(dir) / FsPath(name));
    if (PathExists(target)) existing.push_back(target);
    targets.push_back(std::move(target));
  }
  if (!existing.empty() && !args.has("--force")) {
    std::string list;
    for (const auto& p : existing) list += "\n  " + p;
    Refuse("these files exist already (use --force to replace them):" + list);
  }

  std::error_code ec;
  std::filesystem::create_directories(FsPath(dir), ec);
  if (ec) throw FileError("create", dir, ec);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A link in the folder is replaced, never followed out of it.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(FsPath(targets[i]), ec))) {
      std::filesystem::remove(FsPath(targets[i]), ec);
      if (ec) throw FileError("delete", targets[i], ec);
    }
    WriteFileAtomically(targets[i], ExtractSamFile(doc, rows[i].slot));
  }
  return kExitOk;
}

int Run(const Args& args) {
  if (args.has("--all")) return GetAll(args);
  if (args.positional.size() < 2 || args.positional.size() > 3) BadUsage("get needs IMAGE, FILE and maybe DEST");
  const std::string& image = args.positional[0];
  Document doc;
  auto rows = OpenImage(doc, image);
  const ListingRow& row = rows[static_cast<std::size_t>(FindRow(rows, args.positional[1], image))];

  std::string dest;
  bool mayReplace = true;  // a DEST given by name is replaced like cp does
  if (args.positional.size() == 3) {
    dest = args.positional[2];
    if (dest == "-") {
      WriteToStdout(ExtractSamFile(doc, row.slot));
      return kExitOk;
    }
    if (IsDirectory(dest)) {
      dest = PathText(FsPath(dest) / FsPath(PcNameFor(row.name)));
      mayReplace = args.has("--force");
    }
  } else {
    dest = PcNameFor(row.name);
    mayReplace = args.has("--force");
  }
  if (!mayReplace && PathExists(dest)) Refuse(dest + " exists already (use --force to replace it)");
  WriteFileAtomically(dest, ExtractSamFile(doc, row.slot));
  return kExitOk;
}

}  // namespace

Command GetCommand() {
  return {"get",
          "get IMAGE FILE [DEST]         extract a file (DEST - for standard output)\n"
          "  get --all IMAGE DIR           extract every file into DIR",
          "Usage: platterkin-cli get [--force] IMAGE FILE [DEST]\n"
          "       platterkin-cli get --all [--force] IMAGE DIR\n"
          "Extracts a file's content byte for byte. FILE is its number as the listing shows it, or its\n"
          "name (trailing blanks ignored). DEST is a path, a folder, or - for standard output; without\n"
          "DEST the file goes into the current folder under a safe form of its name.\n"
          "  --all    extract every file into DIR (made if missing) under safe names; files of the same\n"
          "           name get _2, _3... before their extension\n"
          "  --force  replace files that exist already (otherwise nothing is written)\n",
          {{"--all", "--force"}, {}},
          Run};
}

}  // namespace pk::cli
