// The one add of a PC file that both front ends call: read whole, restored or converted, named by
// one rule, with notes.
#include "host/addpcfile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/samfile.h"
#include "samfs/typedfile.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"
#include "support/tempdir.h"
#include "view/png.h"

namespace pk {
namespace {

const LocalTime kWhen{5, 3, 2024, 14, 7};

void NewScanned(Document& doc) {
  test::NewImage(doc, kSamDos, {});
  ScanDirectory(doc);
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

AddRequest Request(const std::string& path, AddRequest::Content content = AddRequest::Content::Plain) {
  AddRequest r;
  r.pcPath = path;
  r.content = content;
  r.stamp = kWhen;
  if (content == AddRequest::Content::Basic) r.spec.type = kBasicFile;
  if (content == AddRequest::Content::Picture) r.spec.type = kScreenFile;
  return r;
}

// The number of the last line of a tokenized program (lines: number BE, length LE, bytes).
unsigned LastLine(const std::vector<std::uint8_t>& program) {
  unsigned last = 0;
  for (std::size_t at = 0; at + 4 <= program.size() && program[at] != 0xFF; at += 4 + ReadLE16(&program[at + 2]))
    last = ReadBE16(&program[at]);
  return last;
}

// A listing longer than any disk holds is read whole: a program that fits is stored to its last
// line, one that does not is refused, never cut.
TEST(AddPcFile, ListingsAreReadWhole) {
  test::TempDir dir;
  std::string fits;
  for (int line = 1; line <= 1'500; ++line) {
    fits += std::to_string(line) + " PRINT";
    for (int i = 0; i < 100; ++i) fits += ":PRINT";
    fits += "\n";
  }
  ASSERT_GT(fits.size(), 900'000u);
  test::WriteFile(dir.file("long.bas"), Bytes(fits));
  Document doc;
  NewScanned(doc);
  const Outcome<AddedPcFile> added = AddPcFile(doc, Request(dir.file("long.bas"), AddRequest::Content::Basic));
  ASSERT_EQ(test::Verdict(added), test::kDone);
  EXPECT_EQ(LastLine(ExtractSamFile(doc, 0)), 1'500u);

  std::string big;
  for (int line = 1; line <= 5'332; ++line) big += std::to_string(line) + " REM " + std::string(160, 'x') + "\n";
  test::WriteFile(dir.file("big.bas"), Bytes(big));
  EXPECT_EQ(test::Verdict(AddPcFile(doc, Request(dir.file("big.bas"), AddRequest::Content::Basic))), kNotEnoughSpace);
  EXPECT_EQ(doc.FileSlots.size(), 1u);
}

// A PNG picture longer than a disk (here: a megabyte of text in it) is read whole and converted.
TEST(AddPcFile, PicturesAreReadWhole) {
  Picture picture;
  picture.width = 256;
  picture.height = 192;
  picture.rgb.assign(256u * 192u * 3u, 0);
  for (std::size_t i = 0; i < picture.rgb.size(); i += 7) picture.rgb[i] = 255;
  std::vector<std::uint8_t> png = EncodePng(picture);
  // A tEXt chunk after the 33 bytes of signature and header.
  std::vector<std::uint8_t> chunk = {0, 0, 0, 0, 't', 'E', 'X', 't'};
  const std::string text = std::string("Comment") + '\0' + std::string(1'000'000, 'z');
  chunk.insert(chunk.end(), text.begin(), text.end());
  const auto length = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) chunk[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * i)));
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());

  test::TempDir dir;
  test::WriteFile(dir.file("big.png"), png);
  Document doc;
  NewScanned(doc);
  const Outcome<AddedPcFile> added = AddPcFile(doc, Request(dir.file("big.png"), AddRequest::Content::Picture));
  ASSERT_EQ(test::Verdict(added), test::kDone);
  EXPECT_EQ(ContentLength(doc, 0), 24'617u);
}

// Every name the user gives keeps to the rule the rename keeps to; the SAM's own pound sign.
TEST(AddPcFile, GivenNamesKeepToTheOneRule) {
  test::TempDir dir;
  test::WriteFile(dir.file("f.bin"), test::Pattern(100));
  struct Case {
    const char* typed;
    const char* verdict;
    const char* stored;  // 10 bytes when done
  };
  const Case cases[] = {
      {"a\x1b[2J", "The SAM cannot show the character U+001B in a file name.", nullptr},
      {"a\tb", "The SAM cannot show the character U+0009 in a file name.", nullptr},
      {"x\x01y", "The SAM cannot show the character U+0001 in a file name.", nullptr},
      {"caf\xC3\xA9", "The SAM cannot show \"\xE9\" (U+00E9) in a file name.", nullptr},
      {"elevenchars", "A SAM file name holds 10 characters; \"elevenchars\" has 11.", nullptr},
      {"  ", "A file needs a name.", nullptr},
      {"\xC2\xA3"
       "5",
       test::kDone,
       "\x60"
       "5        "},
      {" \xC2\xA9 x ", test::kDone,
       "\x7F"
       " x       "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    for (const AddRequest::Content content : {AddRequest::Content::Plain, AddRequest::Content::Basic}) {
      Document doc;
      NewScanned(doc);
      AddRequest r = Request(dir.file("f.bin"));
      r.name = c.typed;
      if (content == AddRequest::Content::Basic) {
        test::WriteFile(dir.file("f.bas"), Bytes("10 PRINT 1\n"));
        r = Request(dir.file("f.bas"), content);
        r.name = c.typed;
      }
      const Outcome<AddedPcFile> added = AddPcFile(doc, r);
      ASSERT_EQ(test::Verdict(added), c.verdict);
      if (c.stored) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry::At(doc, 0) + entry::kFileName), 10), c.stored);
      }
      // The same rule for boot --name and for properties.
      if (!c.stored) {
        EXPECT_EQ(test::Verdict(MakeBootableFromPcFile(doc, dir.file("f.bin"), c.typed)), c.verdict);
        ASSERT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(10), "OLD", kWhen)), test::kDone);
        FileProperties props = *ReadFileProperties(doc, 0);
        props.name = c.typed;
        EXPECT_EQ(test::Verdict(WriteFileProperties(doc, 0, props)), c.verdict);
      }
    }
  }
}

// A name made from the PC file's name says how it was made to fit, whatever the kind of file.
TEST(AddPcFile, NamesMadeToFitAreNoted) {
  test::TempDir dir;
  test::WriteFile(dir.file("a-long-listing.bas"), Bytes("10 PRINT 1\n"));
  Document doc;
  NewScanned(doc);
  const Outcome<AddedPcFile> added =
      AddPcFile(doc, Request(dir.file("a-long-listing.bas"), AddRequest::Content::Basic));
  ASSERT_EQ(test::Verdict(added), test::kDone);
  EXPECT_EQ(added->notes,
            std::vector<std::string>{"shortened to \"a-long-lis\" (a SAM file name holds 10 characters)"});
  // And an AUTO file that would only load says so.
  test::WriteFile(dir.file("AUTOGAME"), test::Pattern(10));
  const Outcome<AddedPcFile> autoFile = AddPcFile(doc, Request(dir.file("AUTOGAME")));
  ASSERT_EQ(test::Verdict(autoFile), test::kDone);
  EXPECT_EQ(autoFile->notes,
            std::vector<std::string>{"\"AUTOGAME\" has no execution address: after booting the DOS only loads it."});
}

// A .samfile is the SAM file it keeps, with the flags the request adds; a request for another
// kind of file for it is refused.
TEST(AddPcFile, SamFilesAreRestoredWithTheFlagsAsked) {
  Document source;
  NewScanned(source);
  FileSpec spec;
  spec.type = kCodeFile;
  spec.load = 40'000;
  spec.exec = 40'001;
  ASSERT_EQ(test::Verdict(AddTypedFile(source, test::Pattern(775), "GAME", spec, kWhen)), test::kDone);
  test::TempDir dir;
  test::WriteFile(dir.file("GAME.samfile"), EncodeSamFile(CopyOfSamFile(source, 0)));

  Document doc;
  NewScanned(doc);
  AddRequest r = Request(dir.file("GAME.samfile"));
  r.spec.protect = true;
  const Outcome<AddedPcFile> added = AddPcFile(doc, r);
  ASSERT_EQ(test::Verdict(added), test::kDone);
  EXPECT_EQ(added->notes, std::vector<std::string>{"restored from a .samfile as \"GAME\""});
  const DirEntry e = DirEntry::Read(entry::At(doc, 0));
  EXPECT_EQ(e.type, kCodeFile);
  EXPECT_TRUE(e.protect);
  EXPECT_EQ(e.load, 40'000u);
  EXPECT_EQ(e.exec, std::optional<std::uint32_t>(40'001));
  EXPECT_EQ(ExtractSamFile(doc, 0), test::Pattern(775));

  r = Request(dir.file("GAME.samfile"), AddRequest::Content::Basic);
  r.name = "OTHER";
  EXPECT_EQ(test::Verdict(AddPcFile(doc, r)),
            "This file keeps a whole SAM file (the .samfile form) and goes back as the file it was; leave out what "
            "says which kind of file to make.");
  // A forged one is refused with its reason.
  std::vector<std::uint8_t> forged = EncodeSamFile(CopyOfSamFile(source, 0));
  forged[9] = 0xC0;
  test::WriteFile(dir.file("forged.samfile"), forged);
  EXPECT_EQ(test::Verdict(AddPcFile(doc, Request(dir.file("forged.samfile")))),
            "The .samfile's type byte (0xC0) names no kind of file.");
  EXPECT_EQ(doc.FileSlots.size(), 1u);
}

}  // namespace
}  // namespace pk
