/*
 * Loads and saves disk images, finds the directory rows a typed file name stands for, converts
 * names and paths, and carries output and errors to the streams. An image to be changed is opened
 * by OpenImageForChange and written by SaveImage with the same guard, which takes its lock before
 * the load. Trouble with an image or a name ends the command through RefuseCommand or BadUsage,
 * and RunGuarded turns exceptions into a message and an exit status. Out and ReportLine append to
 * the thread's capture when there is one, which lets ForEachImage work on several images and still
 * print them in order.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>

#include "cli/cli.h"
#include "cli/workers.h"
#include "image/imagefile.h"
#include "platform/fileerror.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "report/json.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/text.h"

namespace pk::cli {

int JobsOption(const Args& args) {
  const auto jobs = args.options.find("--jobs");
  return jobs == args.options.end() ? DefaultJobs() : ParseJobs(jobs->second);
}

namespace {

// Must not return: LoadImage dereferences the outcome straight after the check that leads here.
[[noreturn]] void RefuseInvalidImage(const std::string& path, const LoadOutcome& outcome) {
  RefuseCommand(path + ": Invalid diskimage: " + outcome.Message());
}

}  // namespace

ImageFormat LoadImage(Document& doc, const std::string& path, ImageRead read) {
  doc.OpenFileName = path;
  // Read under a reader's lock: a hard-linked image is rewritten in place, under the writer's
  // lock, and must not be read half old and half new.
  const PickImageBytes listed = [&](const CopyImageBytes& copy) { CopyListedBytes(doc, copy); };
  // A null pick asks for the whole image; the callback is passed for a listing alone, and copies
  // just what CopyListedBytes chooses.
  const LoadOutcome outcome = LoadLockedDiskImage(doc, read == ImageRead::Listing ? &listed : nullptr);
  if (!outcome) RefuseInvalidImage(path, outcome);
  return *outcome;
}

ImageFormat LoadImage(Document& doc, const std::string& path) {
  return LoadImage(doc, path, ImageRead::Whole);
}

// `format` may be null when the caller has no use for it.
std::vector<ListingRow> OpenImage(Document& doc, const std::string& path, ImageFormat* format, ImageRead read) {
  const ImageFormat loaded = LoadImage(doc, path, read);
  if (format) *format = loaded;
  return ScanDirectory(doc);
}

// The lock comes before the load, so the bytes read are those of a file already held. The guard
// has to live on until SaveImage, which writes through it.
std::vector<ListingRow> OpenImageForChange(Document& doc, ImageFileGuard& guard, const std::string& path) {
  guard.HoldLock(path);
  doc.OpenFileName = path;
  const LoadOutcome outcome = guard.Load(doc);
  if (!outcome) RefuseInvalidImage(path, outcome);
  return ScanDirectory(doc);
}

void SaveImage(Document& doc, ImageFileGuard& guard) {
  if (const Outcome<> saved = guard.Save(doc); !saved) RefuseCommand(doc.ImageFileName + ": " + saved.Message());
}

void WriteImageFileAnew(Document& doc) {
  ImageFileGuard guard;
  // Replacing whatever is there is the point: the guard cannot refuse.
  static_cast<void>(guard.Save(doc, true));
}

namespace {

// "a, b and c".
std::string ListText(const std::vector<std::string>& items, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // `last` brings its own blanks. With a, b, c and " or " the text grows to "a", "a, b", "a, b
    // or c"; one item gets no joiner, and an empty list gives an empty text.
    if (i > 0) text += i + 1 == items.size() ? last : ", ";
    text += items[i];
  }
  return text;
}

}  // namespace

std::string ReadableImagesText() {
  std::vector<std::string> fixed;
  std::vector<std::string> varying;
  std::vector<std::string> varyingExtensions;
  for (const ContainerKind& kind : Containers()) {
    // A file size of 0 marks a kind whose size varies. Several kinds may share an extension, so
    // each extension is added once, while the varying kinds are also listed by name.
    if (kind.fileSize != 0) {
      if (std::find(fixed.begin(), fixed.end(), kind.extension) == fixed.end()) fixed.emplace_back(kind.extension);
    } else {
      varying.emplace_back(kind.name);
      if (std::find(varyingExtensions.begin(), varyingExtensions.end(), kind.extension) == varyingExtensions.end())
        varyingExtensions.emplace_back(kind.extension);
    }
  }
  return ListText(fixed, " and ") + " files, each maybe gzip-compressed (" + std::string(kGzipExtension) + "), and " +
         ListText(varying, " and ") + " files (" + ListText(varyingExtensions, ", ") + ")";
}

std::string SaveRuleText(const std::string& name) {
  std::vector<std::string> raw;
  for (const ContainerKind& kind : Containers()) {
    // Raw kinds without a save caption are left out of the rule.
    if (kind.saveCaption && kind.layout == Layout::Raw) raw.emplace_back(kind.extension);
  }
  return "the raw layout when " + name + " ends in " + ListText(raw, " or ") + ", " + ContainerName(kDefaultContainer) +
         " otherwise; gzip-compressed when " + name + " ends in " + std::string(kGzipExtension);
}

void ReportLine(std::string_view message) {
  // On a captured thread the message joins the piece's own output, marked as standard error, and
  // reaches the stream when the capture is emitted.
  if (CapturedOutput* capture = CurrentCapture()) {
    capture->Add(true, "platterkin-cli: " + PrintableHostText(message) + "\n");
    return;
  }
  std::cerr << "platterkin-cli: " << PrintableHostText(message) << "\n";
}

void Report(const std::exception& error) {
  // A FileError arrives here as its base class; the cast gets at message(), which is printed in
  // place of what().
  if (const auto* file = dynamic_cast<const FileError*>(&error)) {
    ReportLine(file->message());
  } else {
    ReportLine(error.what());
  }
}

// Runs the body and maps whatever it throws to an exit status. The handler for std::exception has
// to stay last, since Failure and FileError are exceptions too and would be caught there, losing
// the status a Failure carries.
int RunGuarded(const std::string& command, const std::function<int()>& body) {
  try {
    return body();
  } catch (const Failure& f) {
    // An empty text means that there is nothing more to say: the status alone is passed on.
    if (*f.what() != '\0') Report(f);
    if (f.status == kExitUsage) std::cerr << "Try 'platterkin-cli " << command << " --help'.\n";
    return f.status;
  } catch (const FileError& e) {
    Report(e);
    return kExitRefused;
  } catch (const std::bad_alloc&) {
    // Written in parts straight to the stream, because joining the message into a string, as
    // ReportLine needs, would ask for memory again.
    std::cerr << "platterkin-cli: " << command << ": not enough memory\n";
    return kExitRefused;
  } catch (const std::exception& e) {
    ReportLine(command + ": " + e.what());
    return kExitRefused;
  }
}

// Opens each image on a worker and passes its rows to `each`; the second callback then runs on the
// calling thread in the order of `paths`, so `status` and `any` need no lock. An image that cannot
// be read is reported and the others still run. The result is the highest status met.
int ForEachImage(const std::vector<std::string>& paths, int jobs, const ImageWork& each, const char* between,
                 ImageRead read) {
  int status = kExitOk;
  bool any = false;
  // One image in memory per worker, however many it reads.
  std::vector<std::unique_ptr<Document>> docs(WorkerCount(paths.size(), jobs));
  // A mapping is cheaper than a read for one thread only: every mapping takes the process's
  // address-space lock for writing, so several workers' mappings wait for each other, whether
  // each is let go of at once or many of them together later.
  if (docs.size() > 1) read = ImageRead::Whole;
  RunInOrder(
      paths.size(), jobs,
      [&](std::size_t i, std::size_t worker) {
        // Made on the worker's first image and reused for its later ones. Each worker touches its
        // own slot alone, so the vector needs no lock.
        if (!docs[worker]) docs[worker] = std::make_unique<Document>();
        Document& doc = *docs[worker];
        const std::string& path = paths[i];
        try {
          ImageFormat format;
          const std::vector<ListingRow> rows = OpenImage(doc, path, &format, read);
          const int done = each(doc, i, path, rows, format);
          return done;
        } catch (const Failure& f) {
          // Wrong usage is not the fault of one image: it leaves the worker, and RunInOrder throws
          // it again at this image's turn, which ends the run.
          if (f.status == kExitUsage) throw;
          if (*f.what() != '\0') Report(f);
        } catch (const FileError& e) {
          Report(e);
        }
        return -1;  // not read
      },
      [&](std::size_t, int done, const CapturedOutput& output) {
        status = std::max(status, done < 0 ? kExitRefused : done);
        // The separator goes before an image's output, and just when an earlier one was read. If
        // the second of three images is refused, its message appears without a separator, and one
        // separator stands before the third.
        if (done >= 0 && any && between) Out(between);
        if (done >= 0) any = true;
        output.Emit();
      });
  return status;
}

namespace {

bool AllDigits(const std::string& s) {
  // Five digits at most keep std::stoi within an int (99999); a longer run of digits is treated as
  // a name.
  return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Two characters as the DOS compares names: bit 5 aside, so letters match in either case.
bool SameSamChar(unsigned char a, unsigned char b) {
  // 'a' (0x61) and 'A' (0x41) differ by 0x20, which the mask removes. The same holds outside the
  // letters: '[' (0x5B) equals '{' (0x7B).
  return ((a ^ b) & 0xDF) == 0;
}

unsigned char FoldedChar(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

// A [...] set at the start of `pattern` against `c`; gives the set's length, or 0 when the "["
// opens no set (it is then an ordinary character).
std::size_t MatchSet(std::string_view pattern, unsigned char c, bool& matched) {
  std::size_t i = 1;
  const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  bool in = false;
  const std::size_t first = i;
  // A "]" directly after the opening, or after the negation, is a member and not the end: "[]a]"
  // holds "]" and "a" and has length 4.
  for (; i < pattern.size() && (pattern[i] != ']' || i == first); ++i) {
    auto low = static_cast<unsigned char>(pattern[i]);
    auto high = low;
    // A "-" just before the closing "]" is no range, so "[a-]" holds "a" and "-".
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      high = static_cast<unsigned char>(pattern[i + 2]);
      i += 2;
    }
    const unsigned char folded = FoldedChar(c);
    // Folding lets "[a-z]" take 'Q' (81 lies in 65 to 90). The unfolded test is needed as well:
    // "[_-b]" folds to 95 to 66, an empty range, yet 'a' (97) lies in 95 to 98.
    if ((c >= low && c <= high) || (folded >= FoldedChar(low) && folded <= FoldedChar(high))) in = true;
  }
  if (i >= pattern.size()) return 0;
  matched = in != negated;
  return i + 1;
}

// A shell-style pattern (* any run, ? one character, [...] one of a set) against a name, each
// character compared as the DOS compares names.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    // Tries every length for the run, from none to the whole name, until the rest of the pattern
    // fits what remains.
    for (std::size_t skip = 0; skip <= name.size(); ++skip)
      if (MatchesPattern(pattern.substr(1), name.substr(skip))) return true;
    return false;
  }
  if (name.empty()) return false;
  const auto c = static_cast<unsigned char>(name[0]);
  if (pattern[0] == '?') return MatchesPattern(pattern.substr(1), name.substr(1));
  if (pattern[0] == '[') {
    bool matched = false;
    // Without a closing "]" the length is 0, and the "[" is compared below as an ordinary
    // character.
    if (const std::size_t length = MatchSet(pattern, c, matched); length != 0)
      return matched && MatchesPattern(pattern.substr(length), name.substr(1));
  }
  return SameSamChar(static_cast<unsigned char>(pattern[0]), c) && MatchesPattern(pattern.substr(1), name.substr(1));
}

bool IsPattern(std::string_view text) {
  return text.find_first_of("*?[") != std::string_view::npos;
}

// The forms a typed FILE may stand for on the disk: its 8-bit bytes, and the name as ren would
// store it (the SAM's own £ and ©). A name the disk cannot hold has no form.
std::vector<std::string> DiskForms(const std::string& typed) {
  std::vector<std::string> forms;
  // The bytes count as a form when converting them back gives the typed text again, which shows
  // that no character was lost.
  if (const std::string bytes = Utf8ToLatin1(typed); Latin1ToUtf8(bytes) == typed) forms.push_back(bytes);
  if (const Outcome<std::string> stored = TypedFileName(typed);
      stored && std::ranges::find(forms, *stored) == forms.end())
    forms.push_back(*stored);
  return forms;
}

std::string TrailingBlanksDropped(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string NumbersText(const std::vector<ListingRow>& rows, const std::vector<int>& matches) {
  std::string numbers;
  for (int m : matches) numbers += (numbers.empty() ? "" : ", ") + rows[static_cast<std::size_t>(m)].number;
  return numbers;
}

// Tries `file` as a number, then as an exact name, then as a pattern, and gives indexes into
// `rows`, not file numbers. It refuses the command when nothing fits, so the result has at least
// one entry.
std::vector<int> Matching(const std::vector<ListingRow>& rows, const std::string& file, const std::string& image,
                          bool& byPattern) {
  byPattern = false;
  if (AllDigits(file)) {
    const int number = std::stoi(file);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].slot + 1 == number) return {static_cast<int>(i)};
  }
  const std::vector<std::string> forms = DiskForms(file);
  std::vector<int> matches;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const std::string& form : forms) {
      const std::string name = TrailingBlanksDropped(form);
      if (name.size() <= entry::kFileNameLength && SameSamName(name, rows[i].name)) {
        matches.push_back(static_cast<int>(i));
        // One hit is enough; a second form that also matches would list the row twice.
        break;
      }
    }
  }
  // Exact names come first, so a file whose own name contains "*" can be picked by typing it,
  // without taking in others that fit the pattern.
  if (matches.empty() && IsPattern(file)) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string name = TrailingBlanksDropped(rows[i].name);
      for (const std::string& form : forms) {
        if (MatchesPattern(TrailingBlanksDropped(form), name)) {
          matches.push_back(static_cast<int>(i));
          break;
        }
      }
    }
    if (matches.empty()) RefuseCommand(image + ": no file matches " + file);
    byPattern = true;
  }
  if (matches.empty()) RefuseCommand(image + ": no file " + file);
  return matches;
}

}  // namespace

// Several rows are an accepted answer for a pattern alone. `pattern` may be null; otherwise it
// tells the caller which way the match was made.
std::vector<int> FindRows(const std::vector<ListingRow>& rows, const std::string& file, const std::string& image,
                          bool* pattern) {
  bool byPattern = false;
  std::vector<int> matches = Matching(rows, file, image, byPattern);
  if (pattern) *pattern = byPattern;
  // A damaged directory may hold one name twice; a name alone then says too little.
  if (matches.size() > 1 && !byPattern)
    RefuseCommand(image + ": several files are named " + file + " (numbers " + NumbersText(rows, matches) +
                  "); give the number");
  return matches;
}

int FindRow(const std::vector<ListingRow>& rows, const std::string& file, const std::string& image) {
  const std::vector<int> matches = FindRows(rows, file, image);
  // A pattern is accepted here as long as it fits a single file. FindRows gives at least one row,
  // so front() has something to return.
  if (matches.size() > 1)
    RefuseCommand(image + ": " + std::to_string(matches.size()) + " files match " + file + " (numbers " +
                  NumbersText(rows, matches) + "); this command takes one");
  return matches.front();
}

std::string DiskText(const std::string& typed, std::size_t maxLength, const char* what) {
  std::string bytes = Utf8ToLatin1(typed);
  if (Latin1ToUtf8(bytes) != typed)
    BadUsage(std::string(what) + " '" + typed + "' has characters a SAM disk cannot store");
  // The limit counts the converted bytes, one for each character: "£" takes two bytes in UTF-8 but
  // one here.
  if (bytes.size() > maxLength)
    BadUsage(std::string(what) + " '" + typed + "' is longer than " + std::to_string(maxLength) + " characters");
  return bytes;
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  // Links are not followed, so a link whose target is gone still counts as existing. A status that
  // cannot be read counts as absent.
  const auto status = std::filesystem::symlink_status(FsPath(path), ec);
  return !ec && status.type() != std::filesystem::file_type::not_found;
}

std::filesystem::path FsPath(const std::string& utf8) {
  // The char8_t string makes the path constructor read the bytes as UTF-8; from plain char,
  // Windows would use its own code page.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += JsonString(utf8);
}

void AppendJsonLatin1(std::string& out, std::string_view bytes) {
  out += JsonLatin1(bytes);
}

void Out(std::string&& text) {
  if (CapturedOutput* capture = CurrentCapture()) return capture->Add(false, std::move(text));
  // Written by length, so zero bytes in file contents pass through. The result is not looked at
  // here: main flushes and checks standard output at the end.
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void Out(std::string_view text) {
  if (CapturedOutput* capture = CurrentCapture()) return capture->Add(false, text);
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace pk::cli
