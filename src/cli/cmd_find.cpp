// find and dupes: files by name, type or content across many images, and what a collection holds
// more than once.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>

#include "cli/cli.h"
#include "platform/paths.h"
#include "samfs/files.h"
#include "samfs/hashes.h"
#include "samfs/listing.h"
#include "samfs/text.h"

namespace pk::cli {

namespace {

// Folds a to z only, by taking off 32: 'a' (97) becomes 'A' (65). Other bytes stay as they are and
// the locale plays no part.
unsigned char Folded(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

// A shell pattern (*, ?, [abc], [a-z], [!abc]) over 8-bit bytes, letter case aside, as the SAM
// compares names.
bool Matches(std::string_view pattern, std::string_view text) {
  // Walks pattern and text together with one place to return to. At a '*' it notes the pattern
  // place after it (starP) and the text place (starT), and lets the star match nothing at first.
  // On a later mismatch it goes back there and lets the star take one more byte. Only the latest
  // star is kept, as an earlier one gains nothing by taking more. With "*.M" and "A.M", '.' fails
  // on 'A', the star takes the 'A', and ".M" matches the rest.
  std::size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
  // Moves `at` past the item it tested even when the byte does not match, so the caller hands in a
  // copy of p and takes it over only on a match. `at` must lie inside the pattern.
  auto one = [&](std::size_t& at, unsigned char c) {  // a bracket or a single character at `at`
    if (pattern[at] == '?') {
      ++at;
      return true;
    }
    if (pattern[at] == '[') {
      std::size_t q = at + 1;
      const bool negate = q < pattern.size() && (pattern[q] == '!' || pattern[q] == '^');
      if (negate) ++q;
      bool hit = false;
      const std::size_t first = q;
      // A ']' that comes first in the brackets, or first after the negation, is a member and not
      // the end: "[]a]" matches ']' or 'a'.
      while (q < pattern.size() && (pattern[q] != ']' || q == first)) {
        unsigned char lo = Folded(static_cast<unsigned char>(pattern[q]));
        unsigned char hi = lo;
        // A '-' makes a range only when a byte other than ']' follows it, so in "[a-]" it is a
        // member like any other. For a range q moves on to the upper end here, and past it with
        // the step below.
        if (q + 2 < pattern.size() && pattern[q + 1] == '-' && pattern[q + 2] != ']') {
          hi = Folded(static_cast<unsigned char>(pattern[q + 2]));
          q += 2;
        }
        // The ends of the range were folded above, so c has to be folded too: [a-f] matches both
        // 'd' and 'D'.
        if (Folded(c) >= lo && Folded(c) <= hi) hit = true;
        ++q;
      }
      if (q < pattern.size()) {  // a closed bracket
        at = q + 1;
        return hit != negate;
      }
      // An unclosed "[" is itself.
    }
    // `at` still stands on the '[' here, because the search for the end moved only q. An unclosed
    // bracket thus uses up one byte, and "[ab" matches the text "[ab".
    const bool same = Folded(static_cast<unsigned char>(pattern[at])) == Folded(c);
    ++at;
    return same;
  };
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starT = t;
      continue;
    }
    std::size_t next = p;
    if (p < pattern.size() && one(next, static_cast<unsigned char>(text[t]))) {
      p = next;
      ++t;
      continue;
    }
    // Without a star to fall back on, one mismatch settles it.
    if (starP == std::string_view::npos) return false;
    p = starP;
    t = ++starT;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up here, and stars left over match nothing. Anything else left in the pattern
  // means no match, so an empty pattern matches only an empty text.
  return p == pattern.size();
}

// What find looks for; every condition given must hold.
struct Query {
  // A condition whose option was not given holds no value and filters nothing.
  std::optional<std::string> name;  // a pattern, 8-bit
  std::optional<std::string> type;  // the listing's type text, upper case
  std::optional<std::string> hash;  // hex digits, lower case: the whole hash or its beginning
};

// Brings the typed digits to the form of a file's hash text, so that RunFind can compare with a
// plain starts_with. Lengths from 8 to 32 pass; 7 or 33 digits end the command.
std::string LowerHex(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      BadUsage("--hash needs hex digits (as ls --json --hash gives them), not '" + text + "'");
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (out.size() < 8 || out.size() > 32) BadUsage("--hash needs 8 to 32 hex digits, not '" + text + "'");
  return out;
}

// What find and dupes tell of a file: its slot, name (8-bit, padded as stored) and type text.
struct FileFacts {
  int slot = 0;
  std::string name;
  std::string type;
  // Copies what it takes, so the facts outlive the row: dupes still needs them when the images
  // have long been closed.
  explicit FileFacts(const ListingRow& row) : slot(row.slot), name(row.name), type(row.type) {}
};

// Appends one object without a line end or comma, as find puts each on a line of its own and dupes
// puts them in an array. The hash goes in without escaping and must therefore be plain hex digits.
void AppendFileJson(std::string& out, const std::string& path, const FileFacts& row, std::uint32_t length,
                    const std::string& hash) {
  out += "{\"image\":";
  // A file system may hold names that are not valid UTF-8. Their bytes are then turned into UTF-8
  // one by one, so that the output stays valid JSON.
  if (IsValidUtf8(path)) {
    AppendJsonString(out, path);
  } else {
    AppendJsonLatin1(out, path);
  }
  // The file's fields as ls --json gives them.
  out += ",\"slot\":" + std::to_string(row.slot) + ",\"number\":" + std::to_string(row.slot + 1);
  // Takes off spaces at the end only; a name of nothing but spaces becomes empty, and paddedName
  // still shows it as stored.
  std::string_view name = row.name;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  out += ",\"name\":";
  AppendJsonLatin1(out, name);
  out += ",\"paddedName\":";
  AppendJsonLatin1(out, row.name);
  out += ",\"type\":";
  AppendJsonString(out, row.type);
  out += ",\"length\":" + std::to_string(length) + ",\"hash\":\"" + hash + "\"}";
}

// Slots count from 0 and the numbers a user sees from 1, so slot 0 is shown as file 1.
std::string FileText(const std::string& path, const FileFacts& row) {
  return PrintableHostText(path) + ": file " + std::to_string(row.slot + 1) + " (" + PrintableText(TrimName(row.name)) +
         ")";
}

// A type as the user may type it: letter case aside, and "screen" for SCREEN$, as a shell makes
// "$" awkward to type.
std::string TypeKey(std::string_view type) {
  // Typed types and those of the listing both go through here before they are compared: "screen",
  // "Screen$" and "SCREEN$" all give SCREEN.
  std::string key = UpperAscii(type);
  if (!key.empty() && key.back() == '$') key.pop_back();
  return key;
}

// The --type the user gave, as a key; a type no file can have is a mistake worth saying, not an
// empty result.
std::string TypeQuery(const std::string& given) {
  const std::string key = TypeKey(given);
  // The loop below does two jobs: it returns at the first name that matches, and until then
  // gathers the names for the error message, leaving out repeats.
  std::vector<std::string_view> known;
  for (const char* name : FileTypeNames) {
    if (TypeKey(name) == key) return key;
    if (std::string_view(name) != "Erased" && std::find(known.begin(), known.end(), name) == known.end())
      known.push_back(name);
  }
  std::string list;
  for (std::string_view name : known) list += (list.empty() ? "" : ", ") + std::string(name);
  BadUsage("no file has the type '" + given + "'; the types are " + list);
}

// The options are checked and made into a Query before any image is opened, so a mistyped one ends
// the command at once. The workers then only read the query.
int RunFind(const Args& args) {
  if (args.positional.empty()) BadUsage("find needs at least one IMAGE or FOLDER");
  Query query;
  if (const auto v = args.options.find("--name"); v != args.options.end())
    query.name = DiskText(v->second, 255, "the pattern");
  if (const auto v = args.options.find("--type"); v != args.options.end()) query.type = TypeQuery(v->second);
  if (const auto v = args.options.find("--hash"); v != args.options.end()) query.hash = LowerHex(v->second);
  const bool json = args.has("--json");
  const std::vector<std::string> images = ImagesIn(args.positional);
  // Atomic because several workers may set it at once. It only ever goes from false to true, and
  // is read when ForEachImage has returned.
  std::atomic<bool> found = false;
  const int status = ForEachImage(images, JobsOption(args),
                                  [&](Document& doc, std::size_t, const std::string& path,
                                      const std::vector<ListingRow>& rows, const ImageFormat&) {
                                    std::vector<std::uint8_t> content;  // reused for the disk's files
                                    std::string out;
                                    for (const ListingRow& row : rows) {
                                      // The name and type tests need only the listing row, so they
                                      // come before the hash, for which the file's content has to
                                      // be gone through.
                                      if (query.name && !Matches(*query.name, TrimName(row.name))) continue;
                                      if (query.type && TypeKey(row.type) != *query.type) continue;
                                      std::string hash;
                                      // Made only when a condition or the JSON output needs it;
                                      // plain text output without --hash does without.
                                      if (query.hash || json) hash = FileContentHash(doc, row.slot, content).Hex();
                                      if (query.hash && !hash.starts_with(*query.hash)) continue;
                                      if (json) {
                                        AppendFileJson(out, path, FileFacts(row), ContentLength(doc, row.slot), hash);
                                        out += '\n';
                                      } else {
                                        out += FileText(path, FileFacts(row)) + " " + row.type + ", " +
                                               std::to_string(ContentLength(doc, row.slot)) + " bytes\n";
                                      }
                                    }
                                    if (!out.empty()) found = true;
                                    Out(out);
                                    return kExitOk;
                                  });
  // Finding nothing gives 1 even when the images were all read; otherwise the status of the
  // reading stands.
  return found ? status : kExitRefused;
}

// What dupes keeps of each image.
struct ImageHashes {
  // Stays false for an image that could not be read. Its disk hash is then only the default value,
  // and without this flag all such images would look like copies of one disk.
  bool read = false;
  ContentHash disk;
  // Only what the output shows: a collection of 100,000 disks holds millions of files.
  struct File {
    ContentHash hash;
    FileFacts row;
    std::uint32_t length = 0;
  };
  std::vector<File> files;
};

// Works in two phases: the workers first hash every image they can read, then this thread alone
// groups disks and files by hash and prints the groups of two or more.
int RunDupes(const Args& args) {
  if (args.positional.empty()) BadUsage("dupes needs at least one IMAGE or FOLDER");
  const bool json = args.has("--json");
  const std::vector<std::string> images = ImagesIn(args.positional);
  // Has its full size from the start and is not resized, so each worker can fill its own element
  // without a lock, and the pointers to File taken further down stay valid.
  std::vector<ImageHashes> hashes(images.size());
  const int status = ForEachImage(
      images, JobsOption(args),
      [&](Document& doc, std::size_t i, const std::string&, const std::vector<ListingRow>& rows, const ImageFormat&) {
        std::vector<std::uint8_t> content;  // reused for the disk's files
        ImageHashes& h = hashes[i];
        h.read = true;
        h.disk = DiskContentHash(doc.DiskImage);
        for (const ListingRow& row : rows) {
          const std::uint32_t length = ContentLength(doc, row.slot);
          if (length == 0) continue;  // every empty file is the same
          h.files.push_back({FileContentHash(doc, row.slot, content), FileFacts(row), length});
        }
        return kExitOk;
      });

  // Groups in the order their first member was given.
  std::map<ContentHash, std::vector<std::size_t>> disks;
  // The map sorts by hash, so the order in which the groups first appeared has to be kept apart
  // from it.
  std::vector<ContentHash> diskOrder;
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (!hashes[i].read) continue;
    // A new hash gets an empty group here, which is how the next line knows a first member.
    auto& group = disks[hashes[i].disk];
    if (group.empty()) diskOrder.push_back(hashes[i].disk);
    group.push_back(i);
  }
  // Files of distinct disks only: a second copy of a disk would make every file on it a duplicate.
  struct Copy {
    std::size_t image;
    const ImageHashes::File* file;
  };
  std::map<ContentHash, std::vector<Copy>> files;
  std::vector<ContentHash> fileOrder;
  for (const ContentHash& disk : diskOrder) {
    // One image stands for all copies of its disk. If images 0, 1 and 2 hold the disks A, B and A,
    // only 0 and 1 give files, and a file found once on A and once on B has two copies, not three.
    const std::size_t i = disks[disk].front();
    for (const ImageHashes::File& f : hashes[i].files) {
      auto& group = files[f.hash];
      if (group.empty()) fileOrder.push_back(f.hash);
      group.push_back({i, &f});
    }
  }

  std::string out;
  if (json) {
    out += "{\"disks\":[";
    bool first = true;
    for (const ContentHash& disk : diskOrder) {
      const auto& group = disks[disk];
      if (group.size() < 2) continue;
      out += first ? "{\"hash\":\"" : ",{\"hash\":\"";
      // Cleared only after groups of one have been skipped, so commas stand between printed groups
      // and none comes before the first.
      first = false;
      out += disk.Hex() + "\",\"images\":[";
      for (std::size_t k = 0; k < group.size(); ++k) {
        if (k) out += ',';
        const std::string& path = images[group[k]];
        if (IsValidUtf8(path)) {
          AppendJsonString(out, path);
        } else {
          AppendJsonLatin1(out, path);
        }
      }
      out += "]}";
    }
    // Both arrays are written even when they are empty, so a program that reads the output finds
    // the two fields in either case.
    out += "],\"files\":[";
    first = true;
    for (const ContentHash& hash : fileOrder) {
      const auto& group = files[hash];
      if (group.size() < 2) continue;
      out += first ? "{\"hash\":\"" : ",{\"hash\":\"";
      first = false;
      // Members of a group have the same content by their hash, so the first one's length is given
      // for the group.
      out += hash.Hex() + "\",\"length\":" + std::to_string(group.front().file->length) + ",\"copies\":[";
      for (std::size_t k = 0; k < group.size(); ++k) {
        if (k) out += ',';
        AppendFileJson(out, images[group[k].image], group[k].file->row, group[k].file->length, hash.Hex());
      }
      out += "]}";
    }
    out += "]}\n";
  } else {
    for (const ContentHash& disk : diskOrder) {
      const auto& group = disks[disk];
      if (group.size() < 2) continue;
      out += "disk " + disk.Hex() + ", " + std::to_string(group.size()) + " copies:\n";
      for (const std::size_t i : group) out += "  " + PrintableHostText(images[i]) + "\n";
    }
    for (const ContentHash& hash : fileOrder) {
      const auto& group = files[hash];
      if (group.size() < 2) continue;
      out += "file " + hash.Hex() + ", " + std::to_string(group.size()) + " copies of " +
             std::to_string(group.front().file->length) + " bytes:\n";
      for (const Copy& c : group) out += "  " + FileText(images[c.image], c.file->row) + "\n";
    }
  }
  Out(out);
  // Unlike find, an empty result is no failure here: the status tells only how the reading went.
  return status;
}

}  // namespace

std::vector<std::string> ImagesIn(const std::vector<std::string>& paths) {
  namespace fs = std::filesystem;
  std::vector<std::string> images;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (!fs::is_directory(FsPath(path), ec)) {
      // A path that does not exist also comes this way, and whatever its name is, it is not
      // filtered by its ending as the files in a folder are.
      images.push_back(path);  // read as an image, which says what is wrong with it
      continue;
    }
    std::vector<std::string> found;
    auto options = fs::directory_options::skip_permission_denied;
    // The forms that take an error code are used so that a folder that cannot be read does not
    // throw. Such an error ends the walk of this PATH, but the files found before it are kept.
    // Folders without permission are stepped over.
    for (fs::recursive_directory_iterator it(FsPath(path), options, ec), end; !ec && it != end; it.increment(ec)) {
      // An error code of its own: an entry whose type cannot be told is passed over, whereas an
      // error in `ec` would end the walk.
      std::error_code typeError;
      if (it->is_regular_file(typeError) && IsImageFileName(PathText(it->path().filename())))
        found.push_back(PathText(it->path()));
    }
    if (ec) ReportLine(path + ": " + ec.message());
    // The same order on every system, whatever order the folder gives.
    std::sort(found.begin(), found.end());
    // Sorting goes no further than one PATH; the PATHs themselves keep the order in which they
    // were given.
    images.insert(images.end(), found.begin(), found.end());
  }
  return images;
}

// The texts here repeat rules kept elsewhere: the pattern signs of Matches, the least hash length
// of LowerHex, the fields of AppendFileJson and the exit status of RunFind. A change there has to
// be made here too.
Command FindFilesCommand() {
  return {
      "find",
      {{"", {{"PATH", Completes::PcFile, false, true}}, "find files by name, type or content in images and folders"}},
      "Lists the files of the images that match every condition given (all of them when none is),\n"
      "one line each: the image, the file's number and name, its type and length. A PATH that is a\n"
      "folder is searched with the folders inside it for image files by their names (" +
          ReadableImagesText() + ").\n",
      "",
      {{"--name", "PATTERN",
        "the file's name, letter case aside: * any characters, ? one, [a-z] one of those (quote it from "
        "the shell)"},
       {"--type", "TYPE", "the type as ls shows it: Basic, Code, SCREEN$ (or SCREEN), ... (letter case aside)"},
       {"--hash", "HASH", "the file's content hash as ls --json --hash gives it, or its first 8 or more hex digits"},
       {"--json", "",
        "one JSON document per file found, one per line: image, and slot, number, name, paddedName, type, "
        "length and hash as ls --json gives them"},
       JobsDeclaration()},
      "Exit status 0 when something was found and every image could be read, 1 otherwise.\n",
      RunFind};
}

// RunDupes and AppendFileJson write the JSON by hand, so the fields listed in the help text have
// to be kept in step with them.
Command DupesCommand() {
  return {"dupes",
          {{"", {{"PATH", Completes::PcFile, false, true}}, "list disks and files that occur more than once"}},
          "Lists the disks that occur more than once among the images (one disk kept in different\n"
          "containers, or compressed, is the same disk), then the files that occur more than once\n"
          "on different disks (by content: name, date and place aside; empty files left out), each\n"
          "group under its content hash (as ls --json --hash gives it) with every copy. A PATH that\n"
          "is a folder is searched with the folders inside it for image files by their names.\n",
          "",
          {{"--json", "",
            "one JSON document: disks [{hash, images}], files [{hash, length, copies: [{image, slot, number, "
            "name, paddedName, type, length, hash}]}]"},
           JobsDeclaration()},
          "Exit status 0 when every image could be read, 1 otherwise.\n",
          RunDupes};
}

}  // namespace pk::cli
