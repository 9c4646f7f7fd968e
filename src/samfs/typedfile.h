#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/outcome.h"
#include "samfs/direntry.h"
#include "samfs/document.h"
#include "samfs/files.h"

// Files as SAM software needs them: CODE with its addresses, BASIC with its auto-run line and
// variables, SCREEN$ with its mode, arrays; and the properties of a file already on the disk.
namespace pk {

// SAM file types the typed add writes. `kPlainCode` is the plain add: CODE at 32768 with no
// execution address, the entry's bytes as this program has always written them.
enum SamFileType : int {
  kPlainCode = 0,
  kBasicFile = entry::kBasicType,
  kNumericArrayFile = entry::kNumericArrayType,
  kStringArrayFile = entry::kStringArrayType,
  kCodeFile = entry::kCodeType,
  kScreenFile = entry::kScreenType,
};

// Linear addresses as the listing shows them: 16384 is the first byte of RAM page 0, and RAM ends
// at 16384 + 32 pages of 16K.
inline constexpr std::uint32_t kFirstRamAddress = 16'384;
inline constexpr std::uint32_t kEndOfRam = kFirstRamAddress + 32u * 16'384u;  // 540,672
// An execution address is stored in the ROM's relative page form: its page field has five bits.
inline constexpr std::uint32_t kEndOfExecAddresses = 32u * 16'384u;  // 524,288
inline constexpr std::uint32_t kDefaultLoadAddress = 32'768;
inline constexpr unsigned kLastBasicLine = 0xFEFF;  // 65,279

// The three offsets of a BASIC file, those of the directory's bytes 221-229.
struct BasicLayout {
  std::uint32_t nvars = 0;   // program length with its end marker
  std::uint32_t numend = 0;  // end of the numeric variables
  std::uint32_t savars = 0;  // start of the string and array variables
};

// What to write, besides the content and the SAM name.
struct FileSpec {
  int type = kPlainCode;
  std::uint32_t load = kDefaultLoadAddress;  // CODE
  std::optional<std::uint32_t> exec;         // CODE: called after loading
  std::optional<unsigned> autorunLine;       // BASIC: GO TO after loading
  // BASIC: the header's offsets, when the content's variables do not tell them.
  std::optional<BasicLayout> basicLayout;
  int screenMode = 4;                        // SCREEN$: 1..4
  bool protect = false;
  bool hidden = false;
  // Runs by itself after booting: the name gets "AUTO" in front unless it starts so, and a CODE
  // file needs an execution address, a BASIC file an auto-run line.
  bool autoRun = false;
};

// Adds the content as the file `spec` describes, where and as AddSamFile adds (the same
// refusals), after checking that it can load: CODE within RAM (16384 up to 540,671) and an
// execution address below 524,288; BASIC a whole program (lines in order, each ended, the end
// marker), written with the variables area and gap that LOAD expects after it when the content is
// the program alone; SCREEN$ long enough for its mode; arrays with their 11-byte name and type at
// the start. Each refusal says why and changes nothing.
Outcome<AddResult> AddTypedFile(Document& doc, std::span<const std::uint8_t> content, std::string_view samName,
                                const FileSpec& spec, const LocalTime& when);

// The layout of a BASIC content: a program followed by nothing (the 92 bytes a CLEAR leaves in
// the numeric variables area and the 512-byte gap are to be added after it) or by
// its variables as the ROM saves them (after a run or a CLEAR), whose offsets are read from
// their own structure: the numeric variables' letter chains, the gap of zeros, then the string
// and array variables up to the end. `appendArea` says whether the area must be added. Refused
// when the bytes after the program do not read so (the offsets then come from elsewhere).
struct BasicContent {
  BasicLayout layout;
  bool appendArea = false;
};
Outcome<BasicContent> ExamineBasicContent(std::span<const std::uint8_t> content);
// The same with the offsets given (from a file header kept elsewhere): checked only to go up from
// the program's end to at most the content's end.
Outcome<BasicContent> ExamineBasicContent(std::span<const std::uint8_t> content, const BasicLayout& given);
// Whether the content starts with whole program lines up to the end marker (what follows aside).
bool StartsWithBasicProgram(std::span<const std::uint8_t> content);
// The 92 bytes of the numeric variables area after CLEAR.
std::span<const std::uint8_t> ClearedVariablesArea();
inline constexpr std::uint32_t kBasicGap = 512;

// Everything the properties editor shows and changes for one file.
struct FileProperties {
  std::string name;  // as text to edit (UTF-8, FileNameForEditing), trimmed; written by the rule of GivenFileName
  int type = kCodeFile;
  bool protect = false;
  bool hidden = false;
  std::uint32_t load = kDefaultLoadAddress;  // CODE
  std::optional<std::uint32_t> exec;         // CODE
  std::optional<unsigned> autorunLine;       // BASIC
  int screenMode = 4;                        // SCREEN$
  friend bool operator==(const FileProperties&, const FileProperties&) = default;
};

// The properties of listing row `row`. Refuses a row the listing does not have.
Outcome<FileProperties> ReadFileProperties(const Document& doc, int row);
// Gives row `row`'s file the properties: name, flags, CODE load and execution address, BASIC
// auto-run line, SCREEN$ mode, and the type where the content allows it. Writes the directory
// entry and the header in the file's first sector so that they agree (and the copies of the
// header the entry holds); nothing else on the disk changes. Refuses what cannot load, as the
// typed add does, and changes nothing then.
Outcome<> WriteFileProperties(Document& doc, int row, const FileProperties& props);

}  // namespace pk
