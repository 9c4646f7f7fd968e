#include "samfs/typedfile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "samfs/boot.h"
#include "samfs/chain.h"
#include "samfs/direntry.h"
#include "samfs/newfile.h"
#include "samfs/screenmodes.h"
#include "samfs/text.h"

namespace pk {

namespace {

using entry::kHiddenBit;
using entry::kProtectedBit;
using entry::kTypeMask;
using entry::kTypeSpecific;
using entry::kTypeSpecificLength;
using entry::WriteExec;
using entry::WriteNone;
using entry::WriteStart;
constexpr int kDirHeaderCopy = 211;  // 211..219: the file header as the ROM keeps it in the entry
constexpr std::uint8_t kEndOfLine = 0x0D;
constexpr std::uint8_t kEndOfProgram = 0xFF;

// PROG when the ROM saves a program, 0x5CD5; LOAD ignores it.
constexpr std::uint8_t kBasicStart[3] = {0x00, 0xD5, 0x9C};

// clang-format off
constexpr std::array<std::uint8_t, 92> kClearedArea = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0x19, 0x00, 0x03, 0x00, 0xFF, 0xFF,
    0x02, 0x08, 0x00, 0x6F, 0x73, 0x00, 0x00, 0x00, 0x00, 0x00,   // XOS
    0x02, 0xFF, 0xFF, 0x72, 0x67, 0x00, 0x00, 0xC0, 0x00, 0x00,   // XRG
    0x02, 0x08, 0x00, 0x6F, 0x73, 0x00, 0x00, 0x00, 0x00, 0x00,   // YOS
    0x02, 0xFF, 0xFF, 0x72, 0x67, 0x00, 0x00, 0x00, 0x01, 0x00,   // YRG
};
// clang-format on

std::string Number(std::uint64_t n) {
  return std::to_string(n);
}

void WriteLine(std::uint8_t* p, unsigned line) {
  p[0] = 0;
  WriteLE16(p + 1, line);
}
// A length as BASIC's three offsets store it: pages, then the rest in section C.
void WritePageForm(std::uint8_t* p, std::uint32_t n) {
  p[0] = static_cast<std::uint8_t>(n / 16'384);
  WriteLE16(p + 1, (n % 16'384) | 0x8000);
}

// Whether the address fields can load: CODE inside RAM, an execution address the entry can hold.
Outcome<> CheckCode(std::uint32_t load, std::optional<std::uint32_t> exec, std::uint64_t length) {
  if (load < kFirstRamAddress)
    return Refuse("A CODE file cannot load at " + Number(load) +
                  ": addresses below 16384 are ROM; load at 16384 or above.");
  // The length is 64 bits wide, so the sum cannot wrap. Ending exactly at kEndOfRam is allowed:
  // one byte at 540,671 still fits.
  if (load + length > kEndOfRam)
    return Refuse("A CODE file of " + Number(length) + " bytes cannot load at " + Number(load) +
                  ": it would run past the end of memory at " + Number(kEndOfRam - 1) + ".");
  if (exec && *exec >= kEndOfExecAddresses)
    return Refuse("The execution address " + Number(*exec) + " cannot be stored: it must be below " +
                  Number(kEndOfExecAddresses) + ".");
  return Done();
}

Outcome<> CheckAutorun(std::optional<unsigned> line) {
  // The limit keeps the high byte of a line number below 0xFF, which ProgramLength takes for the
  // end marker.
  if (line && *line > kLastBasicLine)
    return Refuse("The auto-run line " + Number(*line) + " cannot be stored: BASIC lines go up to " +
                  Number(kLastBasicLine) + ".");
  return Done();
}

Outcome<> CheckScreen(int mode, std::uint64_t length) {
  // The mode is checked first because MinimumScreenLength returns a figure for numbers that are no
  // mode too.
  if (mode < 1 || mode > 4)
    return Refuse("There is no screen mode " + Number(static_cast<unsigned>(mode)) + ": modes are 1 to 4.");
  if (length < MinimumScreenLength(mode))
    return Refuse("A mode " + Number(static_cast<unsigned>(mode)) + " SCREEN$ holds at least " +
                  Number(MinimumScreenLength(mode)) + " bytes (the screen, 40 palette bytes and 0xFF); this has " +
                  Number(length) + ".");
  return Done();
}

Outcome<> CheckArray(int type, std::span<const std::uint8_t> content) {
  const char* what = type == kNumericArrayFile ? "numeric array" : "string array";
  // This size check also covers the read of the first byte below and the 11 bytes that
  // WriteTypeFields copies from an array's content.
  if (content.size() < 15)
    return Refuse(std::string("A ") + what + " starts with its name, length and dimensions; " + Number(content.size()) +
                  " bytes are too few.");
  // Only bits 5 and 6 tell the kind: 0x20 for numbers, 0x40 for strings. The other bits of the
  // byte are not looked at.
  const std::uint8_t kind = content[0] & 0x60;
  if (kind != (type == kNumericArrayFile ? 0x20 : 0x40))
    return Refuse(std::string("The content does not start as a ") + what +
                  " does: its first byte must mark the kind of array.");
  return Done();
}

// The program part of a BASIC content: where its end marker is, if the lines hold together.
Outcome<std::uint32_t> ProgramLength(std::span<const std::uint8_t> content) {
  std::size_t at = 0;
  long previous = -1;  // line 0 cannot be typed, but real programs start with one
  for (;;) {
    if (at >= content.size()) return Refuse("This is no SAM BASIC program: it has no end marker (0xFF).");
    if (content[at] == kEndOfProgram) return static_cast<std::uint32_t>(at + 1);
    if (at + 4 > content.size()) return Refuse("This is no SAM BASIC program: its last line is cut short.");
    const unsigned number = ReadBE16(&content[at]);
    const std::size_t length = ReadLE16(&content[at + 2]);
    if (static_cast<long>(number) <= previous)
      return Refuse("This is no SAM BASIC program: line " + Number(number) + " comes after line " +
                    Number(static_cast<unsigned>(previous)) + " (lines must go up).");
    if (length == 0 || at + 4 + length > content.size() || content[at + 4 + length - 1] != kEndOfLine)
      return Refuse("This is no SAM BASIC program: line " + Number(number) + " does not end where its length says.");
    previous = static_cast<long>(number);
    at += 4 + length;
  }
}

// Bytes 210-219 of entry 0 hold the disk name on MasterDOS and B-DOS disks.
bool HoldsDiskName(const Document& doc, int slot) {
  return slot == 0 && doc.DosFormat != kSamDos;
}

// The type-specific bytes 221-231 and the start and execution fields for a type.
void WriteTypeFields(std::uint8_t* e, int type, const FileSpec& spec, const BasicLayout& basic,
                     std::span<const std::uint8_t> content) {
  // Blanks and "none" come first so that nothing of a former type stays behind. BASIC then fills
  // nine of the eleven bytes and leaves two blank; CODE leaves all eleven blank.
  std::fill_n(e + kTypeSpecific, kTypeSpecificLength, ' ');
  WriteNone(e + entry::kExecPage);
  switch (type) {
    case kBasicFile:
      WritePageForm(e + kTypeSpecific, basic.nvars);
      WritePageForm(e + kTypeSpecific + 3, basic.numend);
      WritePageForm(e + kTypeSpecific + 6, basic.savars);
      std::copy(std::begin(kBasicStart), std::end(kBasicStart), e + entry::kStartPage);
      if (spec.autorunLine) WriteLine(e + entry::kExecPage, *spec.autorunLine);
      break;
    case kScreenFile:
      // Modes are stored from 0: mode 4 becomes 3 here, and the start page below becomes 0x1E |
      // 0x60 = 0x7E.
      e[entry::kScreenMode] = static_cast<std::uint8_t>(spec.screenMode - 1);
      // The ROM saves the screen's page (30) with the mode in bits 5-6; LOAD ignores it.
      e[entry::kStartPage] = static_cast<std::uint8_t>(0x1E | ((spec.screenMode - 1) << 5));
      WriteLE16(e + entry::kStartOffset, 0x8000);
      break;
    case kNumericArrayFile:
    case kStringArrayFile:
      // Relies on CheckArray having found at least 15 bytes; callers must run it first.
      std::copy_n(content.begin(), kTypeSpecificLength, e + kTypeSpecific);
      e[entry::kStartPage] = 0;
      WriteLE16(e + entry::kStartOffset, 0x8000);
      break;
    default:  // CODE
      WriteStart(e + entry::kStartPage, spec.load);
      if (spec.exec) WriteExec(e + entry::kExecPage, *spec.exec);
      break;
  }
}

// The slot a new file takes: the first free one.
int FirstFreeSlot(const Document& doc) {
  const int end = std::min(doc.DirEntryCount, entry::kMaxSlots);
  for (int slot = 0; slot < end; ++slot)
    if (entry::IsFree(entry::At(doc, slot))) return slot;
  return end;
}

bool IsListedRow(const Document& doc, int row) {
  // The sign is tested before the cast, which would turn a negative row into a huge index.
  return row >= 0 && static_cast<std::size_t>(row) < doc.FileSlots.size();
}

std::string TypeName(int type) {
  switch (type) {
    case kBasicFile:
      return "BASIC";
    case kNumericArrayFile:
      return "numeric array";
    case kStringArrayFile:
      return "string array";
    case kCodeFile:
      return "CODE";
    case kScreenFile:
      return "SCREEN$";
    default:
      return "type " + Number(static_cast<unsigned>(type));
  }
}

bool IsSamType(int type) {
  // Works as a range because the five type numbers, 16 to 20, have no gap.
  return type >= kBasicFile && type <= kScreenFile;
}

}  // namespace

std::span<const std::uint8_t> ClearedVariablesArea() {
  return kClearedArea;
}

bool StartsWithBasicProgram(std::span<const std::uint8_t> content) {
  return static_cast<bool>(ProgramLength(content));
}

namespace {

constexpr std::size_t kLetterChains = 26 * 2;  // a two-byte link to the first variable of each letter
constexpr std::uint16_t kNoVariable = 0xFFFF;
constexpr std::uint8_t kNameLengthBits = 0x1F;
constexpr std::uint8_t kForNextBit = 0x40;         // a FOR variable: limit, step and loop place follow
constexpr std::uint8_t kUnknownVariableBit = 0x80;
constexpr std::size_t kForNextExtra = 14;

// Where the numeric variables after the program end, from their own links: each of the 26
// letters starts a chain (link at p, variable at p + link + 1); a variable is its flags and name
// length, the link to the next of its letter, the rest of its name and a 5-byte value. Given
// only when the chains reach variables that lie one after another from the table on.
std::optional<std::uint32_t> NumericVariablesEnd(std::span<const std::uint8_t> content, std::size_t start) {
  if (start + kLetterChains > content.size()) return std::nullopt;
  std::vector<std::pair<std::size_t, std::size_t>> variables;  // start, end
  for (std::size_t letter = 0; letter < 26; ++letter) {
    std::size_t link = start + 2 * letter;
    for (int guard = 0;; ++guard) {
      const std::uint16_t offset = ReadLE16(&content[link]);
      if (offset == kNoVariable) break;
      const std::size_t at = link + offset + 1;
      if (guard > 20'000 || at < start + kLetterChains || at + 3 > content.size()) return std::nullopt;
      const std::uint8_t flags = content[at];
      if (flags & kUnknownVariableBit) return std::nullopt;
      const std::size_t size = 3 + (flags & kNameLengthBits) + 5 + ((flags & kForNextBit) ? kForNextExtra : 0);
      if (at + size > content.size()) return std::nullopt;
      variables.emplace_back(at, at + size);
      link = at + 1;
    }
  }
  std::sort(variables.begin(), variables.end());
  std::size_t end = start + kLetterChains;
  for (const auto& [from, to] : variables) {
    if (from != end) return std::nullopt;
    end = to;
  }
  return static_cast<std::uint32_t>(end);
}

// Where the string and array variables start after the gap (zeros) that follows the numeric
// ones: each is a type and name-length byte, a 10-byte name, a 3-byte length (pages, then the
// rest) and that many bytes, and they must fill the content to its end. With none, the content
// ends where they would start.
std::optional<std::uint32_t> StringVariablesStart(std::span<const std::uint8_t> content, std::size_t numend) {
  std::size_t at = numend;
  while (at < content.size() && content[at] == 0) ++at;
  const std::size_t first = at;
  while (at < content.size()) {
    if (at + 14 > content.size()) return std::nullopt;
    const std::uint8_t nameLength = content[at] & kNameLengthBits;
    if (nameLength == 0 || nameLength > 10) return std::nullopt;
    at += 14 + (content[at + 11] & 0x1Fu) * 16'384u + (ReadLE16(&content[at + 12]) & 0x3FFFu);
  }
  if (at != content.size()) return std::nullopt;
  return static_cast<std::uint32_t>(first);
}

}  // namespace

Outcome<BasicContent> ExamineBasicContent(std::span<const std::uint8_t> content) {
  const Outcome<std::uint32_t> program = ProgramLength(content);
  if (!program) return Refuse(program.Message());
  BasicContent result;
  result.layout.nvars = *program;
  const std::size_t rest = content.size() - *program;
  if (rest == 0) {
    result.layout.numend = *program + static_cast<std::uint32_t>(kClearedArea.size());
    result.layout.savars = result.layout.numend + kBasicGap;
    result.appendArea = true;
    return result;
  }
  // A program saved with its variables (after a run, or after CLEAR): their own structure tells
  // where the numeric ones end and the others start.
  if (const std::optional<std::uint32_t> numend = NumericVariablesEnd(content, *program)) {
    if (const std::optional<std::uint32_t> savars = StringVariablesStart(content, *numend)) {
      result.layout.numend = *numend;
      result.layout.savars = *savars;
      return result;
    }
  }
  return Refuse("The BASIC program (" + Number(*program) + " bytes up to its end marker 0xFF) is followed by " +
                Number(rest) +
                " bytes that do not read as its variables, so where they start cannot be told from the content "
                "alone; add the .samfile that get --with-header writes (it keeps the offsets of the file's "
                "header), give the three offsets, or give the program alone and the variables area LOAD "
                "expects is written after it.");
}

Outcome<BasicContent> ExamineBasicContent(std::span<const std::uint8_t> content, const BasicLayout& given) {
  const Outcome<std::uint32_t> program = ProgramLength(content);
  if (!program) return Refuse(program.Message());
  if (given.nvars < *program || given.numend < given.nvars || given.savars < given.numend ||
      given.savars > content.size())
    return Refuse("The offsets " + Number(given.nvars) + ", " + Number(given.numend) + " and " +
                  Number(given.savars) + " do not fit a program of " + Number(*program) + " bytes in a content of " +
                  Number(content.size()) + " bytes: they must go up, from the program's end to at most the content's end.");
  BasicContent result;
  result.layout = given;
  return result;
}

Outcome<AddResult> AddTypedFile(Document& doc, std::span<const std::uint8_t> content, std::string_view samName,
                                const FileSpec& spec, const LocalTime& when) {
  return AddTypedFileAt(doc, content, samName, spec, when, {});
}

Outcome<AddResult> AddTypedFileAt(Document& doc, std::span<const std::uint8_t> content, std::string_view samName,
                                  const FileSpec& spec, const LocalTime& when, const newfile::Where& placement) {
  if (spec.type == kPlainCode && !spec.autoRun && !spec.protect && !spec.hidden && !placement.bootSector)
    return AddSamFile(doc, content, samName, when);
  const int type = spec.type == kPlainCode ? kCodeFile : spec.type;
  if (!IsSamType(type)) return Refuse("Files of type " + Number(static_cast<unsigned>(type)) + " cannot be added.");

  std::string name(samName.substr(0, std::min<std::size_t>(samName.size(), entry::kFileNameLength)));
  std::vector<std::uint8_t> bytes(content.begin(), content.end());
  BasicLayout basic;
  switch (type) {
    case kCodeFile:
      if (Outcome<> ok = CheckCode(spec.load, spec.exec, bytes.size()); !ok) return Refuse(ok.Message());
      break;
    case kBasicFile: {
      if (Outcome<> ok = CheckAutorun(spec.autorunLine); !ok) return Refuse(ok.Message());
      const Outcome<BasicContent> examined =
          spec.basicLayout ? ExamineBasicContent(bytes, *spec.basicLayout) : ExamineBasicContent(bytes);
      if (!examined) return Refuse(examined.Message());
      basic = examined->layout;
      if (examined->appendArea) {
        bytes.insert(bytes.end(), kClearedArea.begin(), kClearedArea.end());
        bytes.insert(bytes.end(), kBasicGap, 0);
      }
      break;
    }
    case kScreenFile:
      if (Outcome<> ok = CheckScreen(spec.screenMode, bytes.size()); !ok) return Refuse(ok.Message());
      break;
    default:
      if (Outcome<> ok = CheckArray(type, bytes); !ok) return Refuse(ok.Message());
      break;
  }

  if (spec.autoRun) {
    if (type == kCodeFile && !spec.exec)
      return Refuse(
          "A CODE file that runs by itself after booting needs an execution address; without one it only loads.");
    if (type == kBasicFile && !spec.autorunLine)
      return Refuse("A BASIC program that runs by itself after booting needs an auto-run line.");
    if (!IsAutoName(name)) name = ("AUTO" + name).substr(0, entry::kFileNameLength);
    // The new file takes the first free slot: an AUTO file before it runs instead.
    if (const int first = FirstAutoFile(doc, FirstFreeSlot(doc)); first >= 0)
      return Refuse("\"" + DirEntry::Read(entry::At(doc, first)).TrimmedName() + "\" in slot " +
                    Number(static_cast<unsigned>(first + 1)) +
                    " comes first and would run instead; rename it or erase it first.");
  }

  const std::uint8_t typeByte =
      static_cast<std::uint8_t>(type | (spec.hidden ? kHiddenBit : 0) | (spec.protect ? kProtectedBit : 0));
  FileSpec fields = spec;
  return newfile::Add(
      doc, bytes, name, when,
      [&](std::uint8_t* e, int slot) {
        e[entry::kTypeByte] = typeByte;
        WriteTypeFields(e, type, fields, basic, bytes);
        e[entry::kSpacer] = 0;
        if (!HoldsDiskName(doc, slot)) {
          e[kDirHeaderCopy - 1] = 0;
          const auto header = newfile::HeaderOf(e);
          std::copy(header.begin(), header.end(), e + kDirHeaderCopy);
        }
      },
      placement);
}

Outcome<FileProperties> ReadFileProperties(const Document& doc, int row) {
  if (!IsListedRow(doc, row))
    return Refuse("There is no file in row " + Number(static_cast<unsigned>(row)) + " of the listing.");
  const DirEntry e = DirEntry::Read(entry::At(doc, doc.FileSlots[static_cast<std::size_t>(row)]));
  FileProperties p;
  p.name = FileNameForEditing(e.TrimmedName());
  p.type = e.type;
  p.hidden = e.hidden;
  p.protect = e.protect;
  if (p.type == kCodeFile) {
    p.load = e.load;
    p.exec = e.exec;
  }
  if (p.type == kBasicFile) p.autorunLine = e.autorunLine;
  // The editor offers modes 1-4; a byte out of range shows as the mode of its low two bits.
  if (p.type == kScreenFile) p.screenMode = (e.screenMode - 1) % 4 + 1;
  return p;
}

Outcome<> WriteFileProperties(Document& doc, int row, const FileProperties& props) {
  const Outcome<FileProperties> before = ReadFileProperties(doc, row);
  if (!before) return Refuse(before.Message());
  const int slot = doc.FileSlots[static_cast<std::size_t>(row)];
  std::uint8_t* e = entry::At(doc, slot);
  const std::uint32_t length = entry::SamLength(e);
  const bool typeChanges = props.type != before->type;

  if (typeChanges && (!IsSamType(before->type) || !IsSamType(props.type)))
    return Refuse("The type of a " + (IsSamType(before->type) ? TypeName(before->type) : std::string("ZX or unknown")) +
                  " file cannot become " + TypeName(props.type) +
                  ": only the SAM types (BASIC, arrays, CODE, SCREEN$) change into each other.");
  // The name as stored stays when it is given back unchanged (even one this program would not
  // write); a new one keeps to the rule for names.
  std::optional<std::string> newName;
  if (props.name != before->name) {
    const Outcome<std::string> given = GivenFileName(props.name);
    if (!given) return Refuse(given.Message());
    newName = *given;
    if (Outcome<> named = CheckNewFileName(doc, *newName, row); !named) return named;
  }
  BasicLayout basic;
  std::vector<std::uint8_t> content;
  if (props.type == kCodeFile) {
    if (Outcome<> ok = CheckCode(props.load, props.exec, length); !ok) return ok;
  } else if (props.type == kBasicFile) {
    if (Outcome<> ok = CheckAutorun(props.autorunLine); !ok) return ok;
    if (typeChanges) {
      content = ExtractSamFile(doc, slot);
      const Outcome<BasicContent> examined = ExamineBasicContent(content);
      if (!examined) return Refuse(examined.Message());
      if (examined->appendArea)
        return Refuse(
            "The file holds a BASIC program without the variables area LOAD expects after it; add it again as BASIC "
            "instead.");
      basic = examined->layout;
    }
  } else if (props.type == kScreenFile) {
    if (typeChanges || props.screenMode != before->screenMode) {
      if (Outcome<> ok = CheckScreen(props.screenMode, length); !ok) return ok;
    }
  } else if (typeChanges) {
    content = ExtractSamFile(doc, slot);
    if (Outcome<> ok = CheckArray(props.type, content); !ok) return ok;
  }

  // What the header copies held before, so that only copies are kept in step.
  const SectorAddress first = entry::FirstSector(e);
  std::uint8_t* sectorHeader = IsInsideImage(first) ? doc.DiskImage.data() + SectorOffset(first) : nullptr;
  std::array<std::uint8_t, 9> oldHeader{};
  if (sectorHeader) std::copy_n(sectorHeader, 9, oldHeader.begin());
  const bool dirCopy = sectorHeader && std::equal(oldHeader.begin(), oldHeader.end(), e + kDirHeaderCopy);
  const bool legacyCopy =
      before->type == kCodeFile && std::equal(e + entry::kStartPage, e + entry::kStartPage + 9, e + kTypeSpecific);

  std::array<std::uint8_t, 3> startBefore{};
  std::copy_n(e + entry::kStartPage, 3, startBefore.begin());
  DirEntry fields = DirEntry::Read(e);
  if (newName) fields.name = *newName;
  fields.type = props.type & kTypeMask;
  fields.protect = props.protect;
  fields.hidden = props.hidden;
  if (typeChanges) {
    fields.Write(e);
    FileSpec spec;
    spec.load = props.load;
    spec.exec = props.exec;
    spec.autorunLine = props.autorunLine;
    spec.screenMode = props.screenMode;
    WriteTypeFields(e, props.type, spec, basic, content);
  } else {
    // Fields that keep their value keep their bytes too (ROM-saved files have junk in the page bits).
    if (props.type == kCodeFile) {
      fields.load = props.load;
      fields.exec = props.exec;
    } else if (props.type == kBasicFile) {
      fields.autorunLine = props.autorunLine;
    } else if (props.type == kScreenFile) {
      fields.screenMode = props.screenMode;
    }
    fields.Write(e);
  }
  if (legacyCopy && props.type == kCodeFile) std::copy_n(e + entry::kStartPage, 9, e + kTypeSpecific);

  const bool startChanged = !std::equal(e + entry::kStartPage, e + entry::kStartPage + 3, startBefore.begin());
  if (sectorHeader && (typeChanges || startChanged)) {
    sectorHeader[0] = static_cast<std::uint8_t>(props.type & kTypeMask);
    sectorHeader[3] = e[entry::kStartOffset];
    sectorHeader[4] = e[entry::kStartOffset + 1];
    sectorHeader[8] = e[entry::kStartPage];
    if (dirCopy) std::copy_n(sectorHeader, 9, e + kDirHeaderCopy);
  }
  MarkModified(doc);
  return Done();
}

}  // namespace pk
