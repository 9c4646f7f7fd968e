#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "samfs/document.h"
#include "samfs/files.h"
#include "samfs/typedfile.h"
#include "view/screenconvert.h"

// Whole requests on PC files, as both front ends make them: each reads what it converts whole,
// applies the one rule for names, and says in notes what the user should know.
namespace pk {

// What the user asked to add.
struct AddRequest {
  // What the PC file holds.
  enum class Content {
    Plain,    // bytes as they are (the kind and fields from `spec`)
    Basic,    // a BASIC listing as text, or a tokenized program as it stands
    Picture,  // a PNG picture, made a screen as `screen` says (any mode, 1 to 4)
  };
  std::string pcPath;
  Content content = Content::Plain;
  // The kind of file and its fields; kPlainCode with no flags is the plain add (CODE at 32768).
  FileSpec spec;
  // How a picture becomes a screen; its mode is the file's (spec.screenMode follows it).
  ScreenOptions screen;
  // The SAM name as the user typed it (UTF-8), kept to the rule of GivenFileName; empty: the PC
  // file's name, made to fit (SamNameOfPcFile), with a note when it changed.
  std::string name;
  // The date stamp; none: one reading of the local clock.
  std::optional<LocalTime> stamp;
};

// What an add did, and what the front end shows about it (UTF-8, one line each): how the name was
// made to fit, that a .samfile was restored, why an AUTO file would not run.
struct AddedPcFile {
  AddResult result;
  std::vector<std::string> notes;
};

// Adds the PC file as the request describes. The file is read to its end, never cut: a file longer
// than any disk holds (or, for a listing or a picture, than this program converts) is refused as
// too long. A file in the .samfile form (samfs/samfile.h) is the SAM file it keeps: checked
// (refused with the reason when it is not sound), restored with its own name unless one is given,
// and with the protected and hidden flags the request adds; a request for another kind of file
// for it is refused. Otherwise the content is converted (a listing tokenized, a picture made a
// screen) and added as its FileSpec says (AddTypedFile), refusing as it refuses. A file that cannot be
// read throws FileError and changes nothing.
Outcome<AddedPcFile> AddPcFile(Document& doc, const AddRequest& request);
// The same for a PC file's bytes read whole already (the browser's files come so), with its name
// (UTF-8, its last component); request.pcPath is not used.
Outcome<AddedPcFile> AddPcFileBytes(Document& doc, std::span<const std::uint8_t> bytes, const std::string& pcName,
                                    const AddRequest& request);

// Makes the disk boot with the DOS in the PC file (MakeBootable), named `name` as typed (UTF-8,
// GivenFileName) or after the PC file. Gives the boot report's line.
Outcome<std::string> MakeBootableFromPcFile(Document& doc, const std::string& pcPath, const std::string& name);
Outcome<std::string> MakeBootableFromPcFileBytes(Document& doc, std::span<const std::uint8_t> dos,
                                                 const std::string& pcName, const std::string& name);

// The content the request makes of a PC file's bytes, as the add converts them: a listing
// tokenized (a tokenized program as it stands), a picture made a screen, anything else as it is.
// For a preview of the add (the Add as dialog's screen).
Outcome<std::vector<std::uint8_t>> ConvertPcFileContent(std::vector<std::uint8_t> bytes, const AddRequest& request);

// The PC file's bytes for a preview of its conversion (the Add as dialog's screen): whole, or
// nothing when it is longer than AddPcFile converts. Throws FileError.
std::vector<std::uint8_t> ReadPcFileForPreview(const std::string& pcPath);

// The longest listing or picture file that AddPcFile converts.
inline constexpr std::size_t kLongestConvertedFile = 64u << 20;

}  // namespace pk
