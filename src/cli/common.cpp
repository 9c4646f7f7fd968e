#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>

#include "cli/cli.h"
#include "cli/workers.h"
#include "image/imagefile.h"
#include "platform/fileerror.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "samfs/directory.h"
#include "samfs/text.h"

namespace pk::cli {

int JobsOption(const Args& args) {
  const auto jobs = args.options.find("--jobs");
  return jobs == args.options.end() ? DefaultJobs() : ParseJobs(jobs->second);
}

namespace {

[[noreturn]] void RefuseInvalidImage(const std::string& path, const LoadOutcome& outcome) {
  RefuseCommand(path + ": Invalid diskimage: " + outcome.Message());
}

}  // namespace

ImageFormat LoadImage(Document& doc, const std::string& path) {
  doc.OpenFileName = path;
  // Read under a reader's lock: a hard-linked image is rewritten in place, under the writer's
  // lock, and must not be read half old and half new.
  const FileLock lock(path, LockKind::Shared);
  const LoadOutcome outcome = LoadDiskImage(doc);
  if (!outcome) RefuseInvalidImage(path, outcome);
  return *outcome;
}

std::vector<ListingRow> OpenImage(Document& doc, const std::string& path, ImageFormat* format) {
  const ImageFormat loaded = LoadImage(doc, path);
  if (format) *format = loaded;
  return ScanDirectory(doc);
}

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
    if (kind.saveCaption && kind.layout == Layout::Raw) raw.emplace_back(kind.extension);
  }
  return "the raw layout when " + name + " ends in " + ListText(raw, " or ") + ", " + ContainerName(kDefaultContainer) +
         " otherwise; gzip-compressed when " + name + " ends in " + std::string(kGzipExtension);
}

void ReportLine(std::string_view message) {
  if (CapturedOutput* capture = CurrentCapture()) {
    capture->Add(true, "platterkin-cli: " + PrintableHostText(message) + "\n");
    return;
  }
  std::cerr << "platterkin-cli: " << PrintableHostText(message) << "\n";
}

void Report(const std::exception& error) {
  if (const auto* file = dynamic_cast<const FileError*>(&error)) {
    ReportLine(file->message());
  } else {
    ReportLine(error.what());
  }
}

int RunGuarded(const std::string& command, const std::function<int()>& body) {
  try {
    return body();
  } catch (const Failure& f) {
    Report(f);
    if (f.status == kExitUsage) std::cerr << "Try 'platterkin-cli " << command << " --help'.\n";
    return f.status;
  } catch (const FileError& e) {
    Report(e);
    return kExitRefused;
  } catch (const std::bad_alloc&) {
    std::cerr << "platterkin-cli: " << command << ": not enough memory\n";
    return kExitRefused;
  } catch (const std::exception& e) {
    ReportLine(command + ": " + e.what());
    return kExitRefused;
  }
}

int ForEachImage(const std::vector<std::string>& paths, int jobs, const ImageWork& each, const char* between) {
  int status = kExitOk;
  bool any = false;
  RunInOrder(
      paths.size(), jobs,
      [&](std::size_t i) {
        // One image in memory per worker, however many it reads.
        thread_local Document doc;
        const std::string& path = paths[i];
        try {
          ImageFormat format;
          const std::vector<ListingRow> rows = OpenImage(doc, path, &format);
          const int done = each(doc, i, path, rows, format);
          return done;
        } catch (const Failure& f) {
          if (f.status == kExitUsage) throw;
          Report(f);
        } catch (const FileError& e) {
          Report(e);
        }
        return -1;  // not read
      },
      [&](std::size_t, int done, const CapturedOutput& output) {
        status = std::max(status, done < 0 ? kExitRefused : done);
        if (done >= 0 && any && between) Out(between);
        if (done >= 0) any = true;
        output.Emit();
      });
  return status;
}

namespace {
std::string WithoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}
bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos;
}
}  // namespace

int FindRow(const std::vector<ListingRow>& rows, const std::string& file, const std::string& image) {
  if (AllDigits(file)) {
    const int number = std::stoi(file);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].slot + 1 == number) return static_cast<int>(i);
  }
  const std::string name = Utf8ToLatin1(file);
  std::vector<int> matches;
  if (Latin1ToUtf8(name) == file) {  // a name the disk cannot store matches nothing
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (WithoutTrailingBlanks(rows[i].name) == WithoutTrailingBlanks(name)) matches.push_back(static_cast<int>(i));
  }
  if (matches.empty()) RefuseCommand(image + ": no file " + file);
  if (matches.size() > 1) {
    std::string numbers;
    for (int m : matches) numbers += (numbers.empty() ? "" : ", ") + rows[m].number;
    RefuseCommand(image + ": several files are named " + file + " (numbers " + numbers + "); give the number");
  }
  return matches.front();
}

std::string DiskText(const std::string& typed, std::size_t maxLength, const char* what) {
  std::string bytes = Utf8ToLatin1(typed);
  if (Latin1ToUtf8(bytes) != typed)
    BadUsage(std::string(what) + " '" + typed + "' has characters a SAM disk cannot store");
  if (bytes.size() > maxLength)
    BadUsage(std::string(what) + " '" + typed + "' is longer than " + std::to_string(maxLength) + " characters");
  return bytes;
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(FsPath(path), ec);
  return !ec && status.type() != std::filesystem::file_type::not_found;
}

std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

namespace {

// Characters a JSON string cannot hold as they are.
constexpr bool NeedsEscape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}

void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default: {
      constexpr char kHex[] = "0123456789abcdef";
      const char code[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      out.append(code, sizeof code);
    }
  }
}

}  // namespace

// Both append runs of plain characters in one piece: listings are mostly such runs.
void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // DEL and the C1 controls (C2 80 to C2 9F) are escaped as well: a file name may hold them too.
    const bool c1 = c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (!NeedsEscape(c) && c != 0x7F && !c1) continue;
    out.append(utf8.data() + run, i - run);
    if (c1) {
      AppendEscaped(out, static_cast<unsigned char>(utf8[++i]));
    } else {
      AppendEscaped(out, c);
    }
    run = i + 1;
  }
  out.append(utf8.data() + run, utf8.size() - run);
  out += '"';
}

void AppendJsonLatin1(std::string& out, std::string_view bytes) {
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Disk text: DEL and the C1 controls are escaped too, so that a listing printed on a terminal
    // holds nothing from the disk that could act on it; the JSON text stays exactly the same.
    const bool control = IsControl(c);
    if (c < 0x80 && !control && !NeedsEscape(c)) continue;
    out.append(bytes.data() + run, i - run);
    if (c < 0x80 || control) {
      AppendEscaped(out, c);
    } else {
      const char utf8[] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
      out.append(utf8, sizeof utf8);
    }
    run = i + 1;
  }
  out.append(bytes.data() + run, bytes.size() - run);
  out += '"';
}

void Out(std::string_view text) {
  if (CapturedOutput* capture = CurrentCapture()) return capture->Add(false, text);
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace pk::cli
