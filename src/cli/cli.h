#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/outcome.h"
#include "cli/commandline.h"
#include "host/imagefiles.h"
#include "image/imagefile.h"
#include "samfs/document.h"
#include "samfs/listing.h"
#include "samfs/summary.h"
#include "samfs/text.h"

namespace pk::cli {

// Exit statuses: 0 done, 1 refused or damaged, 2 bad usage.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// Ends the command with a message on standard error and an exit status.
struct Failure : std::runtime_error {
  Failure(int status, const std::string& message) : std::runtime_error(message), status(status) {}
  int status;
};
[[noreturn]] inline void RefuseCommand(const std::string& message) {
  throw Failure(kExitRefused, message);
}
[[noreturn]] inline void BadUsage(const std::string& message) {
  throw Failure(kExitUsage, message);
}
// Ends the command with the status, its messages printed already.
[[noreturn]] inline void EndCommand(int status) {
  throw Failure(status, "");
}
// The value of a request the core did, or the end of the command (status 1) with the core's
// refusal, whose 8-bit text is shown as UTF-8.
template <typename T>
T Require(Outcome<T> outcome) {
  if (!outcome) RefuseCommand(Latin1ToUtf8(outcome.Message()));
  if constexpr (!std::is_void_v<T>) return std::move(outcome).Value();
}

// Each command, one source file each.
Command LsCommand();
Command GetCommand();
Command PutCommand();
Command CopyCommand();
Command RmCommand();
Command RenCommand();
Command LabelCommand();
Command NewCommand();
Command ConvertCommand();
Command CheckCommand();
Command FdreadCommand();
Command FdwriteCommand();
Command ViewCommand();
Command SetCommand();
Command BootCommand();
Command FindFilesCommand();
Command DupesCommand();

// --- Shared helpers -----------------------------------------------------------------------------

// Loads an image into the document under the file's shared lock (FileLock), and gives how it was
// read; a rejected file ends the command with "Invalid diskimage" and, when known, what is wrong
// with it.
ImageFormat LoadImage(Document& doc, const std::string& path);
// How much of an image a command reads: all of it, or what its listing shows (CopyListedBytes;
// the rest of the image is then not what the file holds, and only the listing, its summary and its
// JSON without hashes may be made from it). ForEachImage reads only what the listing shows when it
// reads on one worker; several read whole.
enum class ImageRead { Whole, Listing };
// Loads an image as LoadImage does, scans its directory and gives the listing rows.
std::vector<ListingRow> OpenImage(Document& doc, const std::string& path, ImageFormat* format = nullptr,
                                  ImageRead read = ImageRead::Whole);
// Opens an image as OpenImage does, for a command that changes it: the guard holds the image's
// lock from before the load until the command ends, so that commands changing one image at once
// take turns and none loses the other's work.
std::vector<ListingRow> OpenImageForChange(Document& doc, ImageFileGuard& guard, const std::string& path);
// Opens each image into a document and runs `each` on it, on up to `jobs` workers (each with a
// document of its own); what each image prints comes out in the order the paths were given, its
// messages beside its output, with `between` (if any) before the output of each image read after
// the first one read. An image that cannot be read is reported and the rest go on. Gives the worst
// exit status.
// `index` is the path's place in `paths`.
using ImageWork = std::function<int(Document& doc, std::size_t index, const std::string& path,
                                    const std::vector<ListingRow>& rows, const ImageFormat& format)>;
int ForEachImage(const std::vector<std::string>& paths, int jobs, const ImageWork& each, const char* between = nullptr,
                 ImageRead read = ImageRead::Whole);
// The images that PATHs name for a command that reads a collection: a file as it is, a folder as
// the image files (IsImageFileName) in it and the folders inside it, in the order of their paths.
std::vector<std::string> ImagesIn(const std::vector<std::string>& paths);
// The workers a command that reads many images was asked for with -j/--jobs: one per core when
// not asked.
int JobsOption(const Args& args);
// The declaration of -j/--jobs, for the commands that read many images.
inline Option JobsDeclaration() {
  Option jobs("--jobs", "N", "read N images at once (default: one per core); the output keeps the order of the IMAGEs");
  jobs.letter = "-j";
  return jobs;
}

// Prints a refusal, a file error or another exception on standard error.
void Report(const std::exception& error);
// "platterkin-cli: " and the message (UTF-8) on standard error, its control characters and broken
// bytes shown as "?": a path or a typed name that holds terminal escapes never acts on the terminal.
void ReportLine(std::string_view message);

// Writes the document back to the file it came from, atomically, under the guard's lock; refuses
// when another program changed the file since it was read.
void SaveImage(Document& doc, ImageFileGuard& guard);
// Writes the document to ImageFileName, replacing whatever is there (new, convert).
void WriteImageFileAnew(Document& doc);

// Runs one command with one error boundary: a refusal, a file error, lack of memory or any other
// standard exception becomes a message on standard error and a non-zero exit status.
int RunGuarded(const std::string& command, const std::function<int()>& body);

// The listing rows that FILE names: its number as the listing shows it; or its name, compared as
// the DOS compares names (letter case and the blanks that pad it aside); or, when no name is the
// same, a shell-style pattern (* ? [...]) matched the same way against the names without their
// padding. Ends the command when nothing matches, and when a name (no pattern) names several.
// `pattern` (if given) tells whether FILE matched as a pattern.
std::vector<int> FindRows(const std::vector<ListingRow>& rows, const std::string& file, const std::string& image,
                          bool* pattern = nullptr);
// The one listing row that FILE names, as FindRows finds it; ends the command when several match.
int FindRow(const std::vector<ListingRow>& rows, const std::string& file, const std::string& image);

// A name typed on the command line as the 8-bit bytes the disk stores; ends the command when a
// character cannot be stored or the name is longer than maxLength.
std::string DiskText(const std::string& typed, std::size_t maxLength, const char* what);

bool PathExists(const std::string& path);  // also true for a dangling symbolic link

// Paths are UTF-8 text on every system (on Windows the program's manifest makes the system's "A"
// functions read UTF-8 too); std::filesystem is told so, as it reads plain strings otherwise there.
std::filesystem::path FsPath(const std::string& utf8);
std::string PathText(const std::filesystem::path& path);

// Appends the text as a JSON string with every control character (C0, DEL, C1) escaped: UTF-8
// text as it is, 8-bit disk text turned into UTF-8.
void AppendJsonString(std::string& out, std::string_view utf8);
void AppendJsonLatin1(std::string& out, std::string_view bytes);

// Appends the one line of JSON that `ls --json` prints for an image: its path, format, flavour,
// status texts and every listed file; with `hashes`, the disk's content hash and each file's.
void AppendListingJson(std::string& out, const Document& doc, const std::string& path, const ImageFormat& format,
                       const std::vector<ListingRow>& rows, const StatusTexts& status, bool hashes = false);

// The image files the tool reads, for help texts: ".dsk, .mgt and .sad files, each maybe
// gzip-compressed (.gz), and EDSK and CPC DSK files (.dsk)", from the table of image files.
std::string ReadableImagesText();
// Which layout a save under a name writes, for help texts, from the same table: "the raw layout
// when NAME ends in .dsk or .mgt, SAD otherwise; gzip-compressed when NAME ends in .gz".
std::string SaveRuleText(const std::string& name);

// Writes all of `text` to standard output.
void Out(std::string_view text);
// The same for a text that is not needed any more: what a worker prints is kept without a copy.
void Out(std::string&& text);
inline void Out(const char* text) {
  Out(std::string_view(text));
}

}  // namespace pk::cli
