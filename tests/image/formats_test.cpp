// The image files as they circulate: MGT, gzip-compressed files, CPC DSK files, and the real
// disks of tests/fixtures in each form.
#include <gtest/gtest.h>

#include <functional>

#include "image/gzip.h"
#include "image/imagefile.h"
#include "support/cpcdskbuilder.h"
#include "support/fixtures.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Copies the whole image out into a vector, so that images can be compared with one EXPECT_EQ and
// kept after the buffer is gone.
std::vector<std::uint8_t> Bytes(const ImageBuffer& image) {
  return {image.data(), image.data() + kImageSize};
}

// A side-major image whose every sector differs from every other.
std::vector<std::uint8_t> PatternImage() {
  std::vector<std::uint8_t> image(kImageSize);
  // As 7 is odd, the 512 bytes of a sector run through all 256 values twice, and the shifted terms
  // change the pattern from one sector to the next. Bytes moved within a sector, or neighbouring
  // sectors exchanged, therefore show up in a comparison.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9) ^ (i >> 17));
  return image;
}

// The raw (DSK, MGT) file of a side-major image.
std::vector<std::uint8_t> RawFile(const std::vector<std::uint8_t>& image) {
  std::vector<std::uint8_t> file;
  for (int k = 0; k < 160; ++k) {
    // The image holds side 0 whole and then side 1, while the raw file alternates the sides
    // cylinder by cylinder. So k % 2 picks the side and k / 2 the track on it: k = 3 is track 1 of
    // side 1, copied from 409,600 + 5,120 = 414,720.
    const auto at = image.begin() + (k % 2) * kSideSize + (k / 2) * kTrackSize;
    file.insert(file.end(), at, at + kTrackSize);
  }
  return file;
}

// Each call makes one complete gzip member with its own header and trailer, so two results put end
// to end form a file of two members.
std::vector<std::uint8_t> Gzipped(const std::vector<std::uint8_t>& bytes) {
  const std::span<const std::uint8_t> pieces[] = {bytes};
  return gzip::Compress(pieces);
}

// Decodes the bytes under the name into an image that starts all 0x77, so that what a rejected
// file leaves behind shows.
struct Decoded {
  LoadOutcome outcome;
  std::vector<std::uint8_t> image;
};
// The name is passed along with the bytes because it takes part in the decision: the same bytes
// can be an image under one name and be refused under another. No file is touched. The image is
// copied out after a refusal too, so callers can check that the 0x77 filling is still there.
Decoded Decode(std::string_view name, const std::vector<std::uint8_t>& file) {
  ImageBuffer image;
  std::fill_n(image.data(), kImageSize, 0x77);
  LoadOutcome outcome = DecodeImageFile(name, file, image);
  return Decoded{std::move(outcome), Bytes(image)};
}

// --- The SAD signature ------------------------------------------------------------------------

TEST(SadFiles, WrittenHeaderIsTheSignatureEmulatorsCheckThenTheGeometry) {
  // The first 18 bytes of a SAD file written by a whole-disk tool, then 02 50 0A 08.
  const std::vector<std::uint8_t> real = test::FixtureBytes("screens.sad");
  // The expected header is built from a real file's signature and not from the program's own
  // constant, so a wrong constant cannot agree with itself. The 18 bytes of text and 4 of geometry
  // make 22, the length compared below.
  std::vector<std::uint8_t> expected(real.begin(), real.begin() + 18);
  expected.insert(expected.end(), {0x02, 0x50, 0x0A, 0x08});
  EXPECT_EQ(std::string(expected.begin(), expected.begin() + 18), "Aley's disk backup");

  TempDir dir;
  ImageBuffer image;
  std::fill_n(image.data(), kImageSize, 0);
  WriteImageFile(dir.file("x.sad"), image);
  const auto written = ReadFile(dir.file("x.sad"));
  ASSERT_EQ(written.size(), static_cast<std::size_t>(kSadFileSize));
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.begin() + 22), expected);
}

// --- The real disks in every form -------------------------------------------------------------

TEST(RealDisks, EveryFormOfTheScreensDiskHoldsTheSameImage) {
  TempDir dir;
  ImageBuffer reference;
  // The uncompressed SAD form serves as the reference; the six forms below are measured against
  // it, so a fault in one container's track order shows as a different image.
  ASSERT_TRUE(DecodeImageFile("screens.sad", test::FixtureBytes("screens.sad"), reference));

  struct Form {
    std::string path;
    ImageFormat format;
  };
  // The stored files are gzip-compressed; each is also tried decompressed under its own name.
  const Form forms[] = {
      {test::FixturePath("screens.sad.gz"), {Container::Sad, true}},
      {test::FixturePath("screens-edsk.dsk.gz"), {Container::ExtendedCpcDsk, true}},
      {test::FixturePath("screens.mgt.gz"), {Container::Mgt, true}},
      {dir.file("screens.sad"), {Container::Sad, false}},
      {dir.file("screens-edsk.dsk"), {Container::ExtendedCpcDsk, false}},
      {dir.file("screens.mgt"), {Container::Mgt, false}},
  };
  // The table above holds only paths, so the files have to be written before the loop reads them.
  for (const char* name : {"screens.sad", "screens-edsk.dsk", "screens.mgt"})
    WriteFile(dir.file(name), test::FixtureBytes(name));
  // This is the exact size of an extended file of the whole disk: a 256-byte header, then 160
  // tracks of 256 + 5,120 bytes, or 256 + 160 * 5,376 = 860,416.
  EXPECT_EQ(test::FixtureBytes("screens-edsk.dsk").size(), 860'416u);

  for (const Form& form : forms) {
    SCOPED_TRACE(form.path);
    ImageBuffer image;
    const LoadOutcome outcome = ReadImageFile(form.path, image);
    ASSERT_TRUE(outcome) << outcome.Message();
    // Both halves of the format are compared: the container and whether the file was compressed.
    // The image alone would not show a form that was recognised as the wrong one.
    EXPECT_EQ(*outcome, form.format);
    EXPECT_EQ(Bytes(image), Bytes(reference));
  }
}

// Asks only that each stored file is accepted and known as compressed; what the images hold is not
// compared here.
TEST(RealDisks, EveryStoredFixtureLoads) {
  for (const char* stored : {"basic-program.mgt.gz", "masterdos-extended-dir.mgt.gz", "samdos-ff-name.mgt.gz",
                             "screens-edsk.dsk.gz", "screens.mgt.gz", "screens.sad.gz"}) {
    SCOPED_TRACE(stored);
    ImageBuffer image;
    const LoadOutcome outcome = ReadImageFile(test::FixturePath(stored), image);
    ASSERT_TRUE(outcome) << outcome.Message();
    EXPECT_TRUE(outcome->compressed);
  }
}

// --- MGT --------------------------------------------------------------------------------------

TEST(MgtFiles, AreTheRawLayoutBothWays) {
  TempDir dir;
  const auto image = PatternImage();
  const auto raw = RawFile(image);
  // The capitals are part of the test: the ending picks the container whatever its case.
  WriteFile(dir.file("Game.MGT"), raw);
  ImageDocument doc;
  doc.OpenFileName = dir.file("Game.MGT");
  const LoadOutcome outcome = LoadDiskImage(doc);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->container, Container::Mgt);
  EXPECT_EQ(Bytes(doc.DiskImage), image);
  // The save goes to this name, so the copy can be compared with the raw bytes while the file that
  // was opened stays as it was.
  doc.ImageFileName = dir.file("copy.mgt");
  SaveDiskImage(doc);
  EXPECT_EQ(ReadFile(dir.file("copy.mgt")), raw);
}

// --- gzip -------------------------------------------------------------------------------------

TEST(GzipFiles, SaveCompressesUnderGzNamesAndLoadsBack) {
  TempDir dir;
  const auto pattern = PatternImage();
  ImageBuffer image;
  std::copy(pattern.begin(), pattern.end(), image.data());
  // Each name is paired with the bytes expected after decompression. A .dsk is saved in the same
  // raw track order as an .mgt, whereas a SAD file is its header followed by the image in the
  // side-major order it has in memory, so the pattern goes in without RawFile.
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"x.mgt.gz", RawFile(pattern)},
      {"x.DSK.GZ", RawFile(pattern)},
      {"x.sad.gz",
       [&] {
         std::vector<std::uint8_t> sad(kSadHeader.begin(), kSadHeader.end());
         sad.insert(sad.end(), pattern.begin(), pattern.end());
         return sad;
       }()},
  };
  for (const auto& [name, plain] : cases) {
    SCOPED_TRACE(name);
    WriteImageFile(dir.file(name), image);
    const auto file = ReadFile(dir.file(name));
    ASSERT_TRUE(gzip::HasMagic(file));
    // The content is checked apart from the reader: a save and a load that made the same mistake
    // in track order would still give the pattern back.
    const auto inflated = gzip::Decompress(file, kMaxImageFileSize);
    ASSERT_TRUE(inflated) << inflated.Message();
    EXPECT_EQ(*inflated, plain);
    ImageBuffer back;
    const LoadOutcome outcome = ReadImageFile(dir.file(name), back);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->compressed);
    EXPECT_EQ(Bytes(back), pattern);
  }
  // Without ".gz" the same names save uncompressed.
  WriteImageFile(dir.file("x.mgt"), image);
  EXPECT_EQ(ReadFile(dir.file("x.mgt")), RawFile(pattern));
}

TEST(GzipFiles, ContentDecidesCompressionAndTheInnerNameTheContainer) {
  const auto pattern = PatternImage();
  const auto raw = RawFile(pattern);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    // Empty means the file must be refused, and then the refusal text is compared instead.
    std::optional<ImageFormat> format;
    const char* refusal = "";
  };
  const char* notSad =
      "not a disk image: a file not named .dsk or .mgt must be a SAD file, and this one does not begin with "
      "\"Aley's disk backup\"";
  // The cut at 300,000 falls inside a track (58 * 5,120 = 296,960), and neither part is a whole
  // image. A reader that stopped after the first member would come up short and refuse the file.
  auto twoMembers = Gzipped(std::vector<std::uint8_t>(raw.begin(), raw.begin() + 300'000));
  const auto second = Gzipped(std::vector<std::uint8_t>(raw.begin() + 300'000, raw.end()));
  twoMembers.insert(twoMembers.end(), second.begin(), second.end());
  auto withTrailingZeros = Gzipped(raw);
  // Zeros after the last member are padding and must not be taken for the start of another,
  // damaged member.
  withTrailingZeros.resize(withTrailingZeros.size() + 100, 0);
  // The inner name is what remains without ".gz", and it alone picks the container; the bytes
  // decide whether there is anything to decompress. An ending that is not known, such as .img, is
  // treated like no ending at all and calls for the SAD signature.
  const Case cases[] = {
      {"a.mgt.gz", Gzipped(raw), ImageFormat{Container::Mgt, true}},
      {"a.dsk", Gzipped(raw), ImageFormat{Container::Dsk, true}},  // compressed without saying so
      {"a.dsk.gz", twoMembers, ImageFormat{Container::Dsk, true}},
      {"a.dsk.gz", withTrailingZeros, ImageFormat{Container::Dsk, true}},
      {"a.gz", Gzipped(raw), std::nullopt, notSad},  // a name without a kind holds a SAD file
      {"a.sad.gz", Gzipped(raw), std::nullopt, "not a SAD file: this one does not begin with \"Aley's disk backup\""},
      {"a.mgt.gz", Gzipped(std::vector<std::uint8_t>(1000, 1)), std::nullopt,
       "a .mgt file holds 819,200 bytes; this one holds 1,000 bytes"},
      {"a.img.gz", Gzipped(raw), std::nullopt, notSad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(c.name, c.file);
    // Comparing optionals covers both directions at once: a file wrongly accepted and a file
    // wrongly refused each fail here, and the message printed tells why.
    ASSERT_EQ(d.outcome ? std::optional(*d.outcome) : std::nullopt, c.format) << d.outcome.Message();
    if (c.format) {
      EXPECT_EQ(d.image, pattern);
    } else {
      EXPECT_EQ(d.outcome.Message(), c.refusal);
      EXPECT_EQ(d.image, std::vector<std::uint8_t>(kImageSize, 0x77));
    }
  }
}

TEST(GzipFiles, DamagedShortOrHugeDataIsRefusedWithItsReason) {
  const auto raw = RawFile(PatternImage());
  const auto good = Gzipped(raw);
  auto damaged = good;
  damaged[damaged.size() / 2] ^= 0x55;
  auto crc = good;
  // A gzip member ends with 8 bytes, four of CRC-32 and then four of length. The sixth byte from
  // the end is therefore inside the CRC, and the compressed data before it is still intact.
  crc[crc.size() - 6] ^= 1;  // the CRC of the content
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  const std::vector<std::uint8_t> justMagic = {0x1F, 0x8B};
  // 5 MB of zeros compress to a few kilobytes: the bound is on what comes out.
  const auto bomb = Gzipped(std::vector<std::uint8_t>(5 * 1024 * 1024, 0));
  ASSERT_LT(bomb.size(), 10'000u);
  const std::pair<const std::vector<std::uint8_t>*, const char*> cases[] = {
      {&damaged, "the compressed data is damaged"},         {&crc, "the compressed data is damaged"},
      {&cut, "the compressed data ends too soon"},          {&justMagic, "the compressed data ends too soon"},
      {&bomb, "it holds more than 4 MB when decompressed"},
  };
  for (const auto& [file, problem] : cases) {
    SCOPED_TRACE(problem);
    const Decoded d = Decode("x.mgt.gz", *file);
    EXPECT_FALSE(d.outcome);
    EXPECT_EQ(d.outcome.Message(), problem);
    // Decompression fails before there is an image to copy, so the caller's buffer must keep its
    // filling.
    EXPECT_EQ(d.image, std::vector<std::uint8_t>(kImageSize, 0x77));
  }
}

// The length in the trailer only sizes the first buffer. Two members in a row give both, though
// the trailer tells only the last one's length; a trailer whose length is not the content's (none,
// too little, one too many, far more than the limit) is damaged data, whatever it asks for.
TEST(GzipFiles, LengthInTheTrailerIsOnlyAHint) {
  const auto raw = RawFile(PatternImage());
  const auto good = Gzipped(raw);
  const std::vector<std::uint8_t> head(raw.begin(), raw.begin() + 100'000);
  const std::vector<std::uint8_t> rest(raw.begin() + 100'000, raw.end());
  // The last trailer tells 719,200 bytes in one order and 100,000 in the other, though 819,200
  // come out. Both hints are too small, so the buffer has to grow past them. The second order is
  // no valid image, which does not matter to Decompress.
  for (const auto& [first, second] : {std::pair{head, rest}, std::pair{rest, head}}) {
    auto twoMembers = Gzipped(first);
    const auto last = Gzipped(second);
    twoMembers.insert(twoMembers.end(), last.begin(), last.end());
    std::vector<std::uint8_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    const auto inflated = gzip::Decompress(twoMembers, kMaxImageFileSize);
    ASSERT_TRUE(inflated) << inflated.Message();
    EXPECT_EQ(*inflated, both);
  }
  // The true length is 819,200, so the third value is a single byte too many. The last asks for
  // almost 4 GB, which must not be reserved on the trailer's word.
  for (const std::uint32_t length : {0u, 100u, static_cast<std::uint32_t>(kDskFileSize + 1), 0xFFFFFFFFu}) {
    SCOPED_TRACE(length);
    auto file = good;
    // The length is the last four bytes of the file, lowest byte first; the CRC before it stays
    // right, so the length alone is at fault.
    for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    const auto inflated = gzip::Decompress(file, kMaxImageFileSize);
    ASSERT_FALSE(inflated);
    EXPECT_EQ(inflated.Message(), "the compressed data is damaged");
  }
}

// The first bytes of a raw image are disk data, which may happen to be the gzip magic number. (A
// SAD file begins with its signature, so it never does.)
TEST(GzipFiles, RawImageThatBeginsWithTheMagicNumberIsStillAnImage) {
  TempDir dir;
  auto image = PatternImage();
  // The first track of side 0 comes first in both layouts, so these two bytes also open the file
  // that RawFile makes. The magic number by itself must not settle that a file is compressed.
  image[0] = 0x1F, image[1] = 0x8B;  // a type byte of 31, a name that begins with 0x8B
  for (const char* name : {"odd.dsk", "odd.mgt"}) {
    SCOPED_TRACE(name);
    WriteFile(dir.file(name), RawFile(image));
    ImageBuffer loaded;
    const LoadOutcome outcome = ReadImageFile(dir.file(name), loaded);
    ASSERT_TRUE(outcome) << outcome.Message();
    EXPECT_FALSE(outcome->compressed);
    EXPECT_EQ(Bytes(loaded), image);
  }
}

TEST(ImageFiles, FilesThatHoldNoImageAndHugeFilesAreRefusedWithTheReason) {
  TempDir dir;
  // Neither the gzip bytes nor the raw image inside them begin with the SAD signature, and the
  // name gives no other kind, so the file is refused.
  WriteFile(dir.file("x.img"), Gzipped(RawFile(PatternImage())));
  // One byte over the limit of 4,194,304. The magic number makes it look like gzip data, yet the
  // reason expected is the size of the file itself, not damaged compression.
  std::vector<std::uint8_t> huge(kMaxImageFileSize + 1, 0);
  huge[0] = 0x1F, huge[1] = 0x8B;
  WriteFile(dir.file("huge.dsk.gz"), huge);
  const std::pair<const char*, const char*> cases[] = {
      {"x.img",
       "not a disk image: a file not named .dsk or .mgt must be a SAD file, and this one does not begin with "
       "\"Aley's disk backup\""},
      {"huge.dsk.gz", "it holds 4,194,305 bytes, more than any image file of this disk"},
  };
  for (const auto& [name, reason] : cases) {
    ImageBuffer image;
    std::fill_n(image.data(), kImageSize, 0x77);
    const LoadOutcome outcome = ReadImageFile(dir.file(name), image);
    EXPECT_EQ(outcome.Message(), reason) << name;
    EXPECT_EQ(image[0], 0x77) << name;
  }
}

// "1,234,567".
std::string Grouped(std::size_t n) {
  std::string digits = std::to_string(n);
  // Commas go in from the right, so an insertion does not move the places still to come: "1234567"
  // becomes "1234,567" at 4 and "1,234,567" at 1. The position is signed because a number of one
  // or two digits starts below zero, and stopping above 0 keeps a comma from the front of "123".
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// --- CPC DSK ----------------------------------------------------------------------------------

using Edit = std::function<void(int, int, std::vector<test::CpcSector>&, bool&)>;

struct CpcCase {
  const char* what;
  // How to build the file, in this order: extended form or standard, cylinders, sides, and an edit
  // applied to the tracks. Left empty, it gives an extended file of the plain SAM format.
  test::CpcDskSpec spec;
  std::string problem;  // empty: accepted
};

TEST(CpcDskFiles, AcceptTheSamFormatAndRefuseAnythingElseWithWhatIsWrong) {
  const auto image = PatternImage();
  // Limits a change to one track and leaves the others as they were built. The values are captured
  // by copy because the returned function runs later, inside BuildCpcDsk, when the arguments of
  // this call are gone.
  auto onTrack = [](int cylinder, int side, std::function<void(std::vector<test::CpcSector>&)> change) -> Edit {
    return [=](int c, int s, std::vector<test::CpcSector>& sectors, bool&) {
      if (c == cylinder && s == side) change(sectors);
    };
  };
  // Sectors are indexed from 0 but numbered from 1, so s[4] is "sector 5" in a message. Most cases
  // break one thing and leave the rest in order, so that the reason given can be only that one.
  // Data longer than the stated size counts as copies (1,536 = 3 * 512), shorter data as a short
  // sector. Renumbering s[3] to 3 keeps the count at ten, so the repeated number has to be noticed
  // by itself.
  const CpcCase cases[] = {
      {"extended", {}, ""},
      {"standard", {false, 80, 2, {}}, ""},
      {"sectors listed in any order",
       {true, 80, 2,
        [](int c, int, std::vector<test::CpcSector>& sectors, bool&) {
          // The order differs between cylinders, so sectors must be placed by their number and not
          // by their position. On cylinder 3 the rotation gives 4 to 10 and then 1 to 3, and the
          // swap after it puts 3 first and 4 last.
          std::rotate(sectors.begin(), sectors.begin() + c % 10, sectors.end());
          std::swap(sectors[0], sectors[9]);
        }},
       ""},
      {"a status bit that is no error", {true, 80, 2, onTrack(5, 0, [](auto& s) { s[3].st1 = 0x80; })}, ""},
      {"79 cylinders", {true, 79, 2, {}}, "unsupported DSK: 79 cylinders, not 80"},
      {"one side", {true, 80, 1, {}}, "unsupported DSK: 1 side, not 2"},
      {"nine sectors",
       {true, 80, 2, onTrack(12, 1, [](auto& s) { s.pop_back(); })},
       "unsupported DSK: track 12 side 1 has 9 sectors"},
      {"eleven sectors",
       {true, 80, 2, onTrack(0, 0, [](auto& s) { s.push_back(s[0]); })},
       "unsupported DSK: track 0 side 0 has 11 sectors"},
      {"a missing track",
       {true, 80, 2, [](int c, int s, auto&, bool& present) { present = !(c == 3 && s == 0); }},
       "unsupported DSK: track 3 side 0 is missing"},
      {"a sector of 1,024 bytes",
       {true, 80, 2,
        onTrack(0, 0,
                [](auto& s) {
                  // The size code stands for 128 << n bytes, so 3 means 1,024. The data grows with
                  // it, which keeps the sector consistent in itself and leaves its size as the
                  // sole objection.
                  s[3].n = 3;
                  s[3].data.resize(1024);
                })},
       "unsupported DSK: track 0 side 0 sector 4 is 1024 bytes, not 512"},
      {"a weak sector",
       {true, 80, 2, onTrack(40, 1, [](auto& s) { s[4].data.resize(1536); })},
       "unsupported DSK: track 40 side 1 sector 5 is weak (3 copies)"},
      {"a short sector",
       {true, 80, 2, onTrack(40, 1, [](auto& s) { s[4].data.resize(256); })},
       "unsupported DSK: track 40 side 1 sector 5 holds 256 bytes, not 512"},
      {"a data error",
       {true, 80, 2, onTrack(79, 1, [](auto& s) { s[9].st1 = 0x20, s[9].st2 = 0x20; })},
       "unsupported DSK: track 79 side 1 sector 10 has a read error"},
      {"deleted data",
       {true, 80, 2, onTrack(2, 0, [](auto& s) { s[0].st2 = 0x40; })},
       "unsupported DSK: track 2 side 0 sector 1 has a read error"},
      {"a sector twice",
       {true, 80, 2, onTrack(7, 0, [](auto& s) { s[3].r = 3; })},
       "unsupported DSK: track 7 side 0 has sector 3 twice"},
      {"a sector 11",
       {true, 80, 2, onTrack(7, 1, [](auto& s) { s[9].r = 11; })},
       "unsupported DSK: track 7 side 1 has a sector 11"},
      {"a sector 0",
       {true, 80, 2, onTrack(7, 1, [](auto& s) { s[0].r = 0; })},
       "unsupported DSK: track 7 side 1 has a sector 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded d = Decode("disk.dsk", test::BuildCpcDsk(image, c.spec));
    // The message is empty on success, so this one comparison serves accepted and refused files
    // alike.
    EXPECT_EQ(d.outcome.Message(), c.problem);
    if (c.problem.empty()) {
      ASSERT_TRUE(d.outcome);
      EXPECT_EQ(d.outcome->container, c.spec.extended ? Container::ExtendedCpcDsk : Container::CpcDsk);
      EXPECT_FALSE(d.outcome->compressed);
      EXPECT_EQ(d.image, image);
    } else {
      EXPECT_FALSE(d.outcome);
      // The read error on track 79 side 1 sits in the last of 160 tracks. A reader that copied
      // tracks while checking them would have overwritten nearly the whole buffer by then.
      EXPECT_EQ(d.image, std::vector<std::uint8_t>(kImageSize, 0x77));  // nothing copied
    }
  }
}

TEST(CpcDskFiles, CutOrDamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
  const auto good = test::BuildCpcDsk(PatternImage());
  auto cut = good;
  // The last track takes 5,376 bytes, so a cut of 1,000 ends the file within it and leaves the
  // tracks before it whole.
  cut.resize(cut.size() - 1000);
  auto noTrackHeader = good;
  // Tracks alternate sides, so track 5 side 1 is number 5 * 2 + 1 = 11, and it starts at 256 + 11
  // * 5,376 = 59,392.
  const std::size_t track11 = 256 + 11 * (256 + 5120);  // track 5 side 1
  noTrackHeader[track11] = 'X';
  auto header = good;
  // The disk header takes 256 bytes, so 200 do not even hold the table of track sizes in full.
  header.resize(200);
  auto bigTrack = good;
  // The table at 0x34 has one byte for each track, counted in units of 256 bytes. 0xFF claims
  // 65,280 bytes where the file has 5,376 left, so a size must be checked against the file's end
  // before it is used.
  bigTrack[0x34 + 159] = 0xFF;  // the last track claims more than the file holds
  auto smallTrack = good;
  // A full track needs 21 units, 256 + 5,120 = 5,376 bytes; with 20 the tenth sector would run
  // past the end of its own track, though not past the end of the file.
  smallTrack[0x34 + 0] = 20;  // 5,120 bytes: no room for the header and ten sectors
  const std::pair<const std::vector<std::uint8_t>*, const char*> cases[] = {
      {&cut, "unsupported DSK: the file ends inside track 79 side 1"},
      {&noTrackHeader, "unsupported DSK: track 5 side 1 has no track header"},
      {&header, "unsupported DSK: the file ends inside its header"},
      {&bigTrack, "unsupported DSK: the file ends inside track 79 side 1"},
      {&smallTrack, "unsupported DSK: track 0 side 0 ends inside its sectors"},
  };
  for (const auto& [file, problem] : cases) {
    const Decoded d = Decode("a.DSK", *file);
    EXPECT_EQ(d.outcome.Message(), problem);
  }
  // Only ".dsk" files are read as CPC DSK; the same bytes as an MGT are no image of its size.
  EXPECT_FALSE(Decode("a.mgt", good).outcome);
  // The expected size is taken from the built file and grouped by thousands, the way the reader
  // writes it.
  EXPECT_EQ(Decode("a.mgt", good).outcome.Message(),
            "a .mgt file holds 819,200 bytes; this one holds " + Grouped(good.size()) + " bytes");
  // Compressed, the same file reads by its inner name.
  const Decoded packed = Decode("a.dsk.gz", Gzipped(good));
  // Must hold before the outcome is dereferenced on the next line.
  ASSERT_TRUE(packed.outcome);
  EXPECT_EQ(*packed.outcome, (ImageFormat{Container::ExtendedCpcDsk, true}));
}

TEST(CpcDskFiles, SavingWritesTheRawLayout) {
  TempDir dir;
  const auto image = PatternImage();
  WriteFile(dir.file("emu.dsk"), test::BuildCpcDsk(image));
  ImageDocument doc;
  doc.OpenFileName = dir.file("emu.dsk");
  // Loading also makes the opened name the one to save under, so the save below replaces emu.dsk
  // itself.
  ASSERT_TRUE(LoadDiskImage(doc));
  SaveDiskImage(doc);
  // The disk header and the 160 track headers are gone after the save: what is left is 819,200
  // bytes of sectors, so a CPC DSK that is opened and saved changes its form but not its content.
  EXPECT_EQ(ReadFile(dir.file("emu.dsk")), RawFile(image));
}

}  // namespace
}  // namespace pk
