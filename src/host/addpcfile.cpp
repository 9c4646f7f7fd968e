#include "host/addpcfile.h"

#include <string_view>

#include "platform/clock.h"
#include "platform/displayname.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "samfs/boot.h"
#include "samfs/direntry.h"
#include "samfs/samfile.h"
#include "samfs/text.h"
#include "view/basictokens.h"
#include "view/screenconvert.h"

namespace pk {

namespace {

// The longest content a file can have: every data sector of an empty disk, less the file header.
constexpr std::size_t kLongestContent =
    static_cast<std::size_t>(entry::kDataSectors) * entry::kSectorData - entry::kFileHeaderSize;
// The longest PC form of a whole SAM file that a disk can take.
constexpr std::size_t kLongestSamFile =
    kSamFileHeadSize + static_cast<std::size_t>(entry::kDataSectors) * entry::kSectorData;
static_assert(kLongestSamFile > kLongestContent);
static_assert(kLongestConvertedFile > kLongestSamFile);

std::string Number(std::uint64_t n) {
  return std::to_string(n);
}

std::string PcNameOf(const std::string& pcPath) {
  return std::string(LastComponent(DisplayFileName(pcPath)));
}

// The name a file gets: the one typed (refused unless it keeps to the rule), or the PC file's
// made to fit, with the note that says how when it changed.
Outcome<std::string> NameFor(const std::string& pcName, const std::string& typed, std::vector<std::string>& notes) {
  if (!typed.empty()) return GivenFileName(typed);
  const std::string name = SamNameOfPcFile(pcName);
  if (const std::string stored = FileNameForEditing(name); stored != pcName) {
    const std::string shown = "\"" + FileNameForEditing(TrimName(name)) + "\"";
    notes.push_back(pcName.starts_with(stored)
                        ? "shortened to " + shown + " (a SAM file name holds 10 characters)"
                        : "stored as " + shown +
                              " (a SAM file name holds 10 characters: printable ASCII, \xC2\xA3 and \xC2\xA9; "
                              "others become _)");
  }
  return name;
}

// Whether the request says what kind of file to make, beyond a name and the flags.
bool AsksForAKind(const AddRequest& request) {
  return request.content != AddRequest::Content::Plain || request.spec.type != kPlainCode || request.spec.autoRun;
}

Outcome<AddResult> RestoreSamFile(Document& doc, std::span<const std::uint8_t> bytes, const AddRequest& request,
                                  std::vector<std::string>& notes) {
  Outcome<SamFileCopy> copy = DecodeSamFile(bytes);
  if (!copy) return Refuse(copy.Message());
  if (AsksForAKind(request))
    return Refuse(
        "This file keeps a whole SAM file (the .samfile form) and goes back as the file it was; leave out what says "
        "which kind of file to make.");
  if (!request.name.empty()) {
    const Outcome<std::string> name = GivenFileName(request.name);
    if (!name) return Refuse(name.Message());
    for (int i = 0; i < entry::kFileNameLength; ++i)
      copy->entry[entry::kFileName + i] =
          i < static_cast<int>(name->size()) ? static_cast<std::uint8_t>((*name)[static_cast<std::size_t>(i)]) : ' ';
  }
  if (request.spec.protect) copy->entry[entry::kTypeByte] |= entry::kProtectedBit;
  if (request.spec.hidden) copy->entry[entry::kTypeByte] |= entry::kHiddenBit;
  Outcome<AddResult> added = AddSamFileCopy(doc, *copy);
  if (added)
    notes.push_back("restored from a .samfile as \"" +
                    FileNameForEditing(DirEntry::Read(copy->entry.data()).TrimmedName()) + "\"");
  return added;
}

bool IsPlainAdd(const AddRequest& request) {
  const FileSpec& s = request.spec;
  return request.content == AddRequest::Content::Plain && s.type == kPlainCode && !s.autoRun && !s.protect && !s.hidden;
}

}  // namespace

// The content the request makes of the PC file's bytes: a listing tokenized, a picture made a
// screen, anything else as it is.
Outcome<std::vector<std::uint8_t>> ConvertPcFileContent(std::vector<std::uint8_t> bytes, const AddRequest& request) {
  switch (request.content) {
    case AddRequest::Content::Basic: {
      // A tokenized program goes in as it stands; anything else is taken for a listing.
      const Outcome<BasicContent> tokenized = request.spec.basicLayout
                                                  ? ExamineBasicContent(bytes, *request.spec.basicLayout)
                                                  : ExamineBasicContent(bytes);
      if (tokenized)
        return bytes;
      else if (StartsWithBasicProgram(bytes))
        return Refuse(tokenized.Message());
      return TokenizeBasic(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case AddRequest::Content::Picture:
      return ScreenFromPictureFile(bytes, request.screen);
    case AddRequest::Content::Plain:
      break;
  }
  return bytes;
}

Outcome<AddedPcFile> AddPcFile(Document& doc, const AddRequest& request) {
  const bool converts = request.content != AddRequest::Content::Plain;
  const std::size_t limit = converts ? kLongestConvertedFile : kLongestSamFile;
  const std::vector<std::uint8_t> bytes = ReadFileUpTo(request.pcPath, limit);
  // A plain file longer than any disk holds is refused by the add as any file too big; what is
  // converted or restored must be whole.
  if (bytes.size() > limit && (converts || HasSamFileMagic(bytes)))
    return Refuse("The file is too long: this program " +
                  std::string(converts ? "converts files" : "restores .samfiles") + " of up to " + Number(limit) +
                  " bytes.");
  return AddPcFileBytes(doc, bytes, PcNameOf(request.pcPath), request);
}

Outcome<AddedPcFile> AddPcFileBytes(Document& doc, std::span<const std::uint8_t> bytes, const std::string& pcName,
                                    const AddRequest& request) {
  AddedPcFile out;
  if (HasSamFileMagic(bytes)) {
    Outcome<AddResult> restored = RestoreSamFile(doc, bytes, request, out.notes);
    if (!restored) return Refuse(restored.Message());
    out.result = std::move(*restored);
  } else {
    const Outcome<std::string> name = NameFor(pcName, request.name, out.notes);
    if (!name) return Refuse(name.Message());
    const Outcome<std::vector<std::uint8_t>> content = ConvertPcFileContent({bytes.begin(), bytes.end()}, request);
    if (!content) return Refuse(content.Message());
    const LocalTime when = request.stamp ? *request.stamp : LocalTime::From(LocalClock());
    FileSpec spec = request.spec;
    if (request.content == AddRequest::Content::Picture) spec.screenMode = request.screen.mode;
    Outcome<AddResult> added =
        IsPlainAdd(request) ? AddSamFile(doc, *content, *name, when) : AddTypedFile(doc, *content, *name, spec, when);
    if (!added) return Refuse(added.Message());
    out.result = std::move(*added);
  }
  if (const std::string warning = AutoRunWarning(doc, out.result.row); !warning.empty())
    out.notes.push_back(Latin1ToUtf8(warning));
  return out;
}

std::vector<std::uint8_t> ReadPcFileForPreview(const std::string& pcPath) {
  std::vector<std::uint8_t> bytes = ReadFileUpTo(pcPath, kLongestConvertedFile);
  if (bytes.size() > kLongestConvertedFile) bytes.clear();
  return bytes;
}

Outcome<std::string> MakeBootableFromPcFile(Document& doc, const std::string& pcPath, const std::string& name) {
  const std::vector<std::uint8_t> dos = ReadFileUpTo(pcPath, kLongestContent);
  if (dos.size() > kLongestContent)
    return Refuse("The file is too long: a SAM disk holds at most " + Number(kLongestContent) + " bytes.");
  return MakeBootableFromPcFileBytes(doc, dos, PcNameOf(pcPath), name);
}

Outcome<std::string> MakeBootableFromPcFileBytes(Document& doc, std::span<const std::uint8_t> dos,
                                                 const std::string& pcName, const std::string& name) {
  std::vector<std::string> notes;
  const Outcome<std::string> samName = NameFor(pcName, name, notes);
  if (!samName) return Refuse(samName.Message());
  const Outcome<AddResult> made = MakeBootable(doc, dos, *samName, LocalTime::From(LocalClock()));
  if (!made) return Refuse(made.Message());
  return BootReport(doc);
}

}  // namespace pk
