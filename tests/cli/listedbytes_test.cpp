// `ls` reads of a plain image file only the bytes its listing shows. Whatever else the image buffer
// holds must not change a byte of the listing: each image here is listed read whole, then read in
// part into buffers filled beforehand with different bytes, and all three listings must be equal.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "image/imagefile.h"
#include "platform/fileerror.h"
#include "report/json.h"
#include "samfs/boot.h"
#include "samfs/summary.h"
#include "support/fixtureimage.h"
#include "support/imagebuilder.h"
#include "support/tempdir.h"

namespace pk::cli {
namespace {

using test::TempDir;

// Everything a listing shows of the image at `path`: the JSON document, every row's texts and
// icons, the status texts and the warning; or the refusal.
std::string Listed(const std::string& path, ImageRead read, std::uint8_t filler) {
  Document doc;
  std::fill_n(doc.DiskImage.data(), kImageSize, filler);
  try {
    ImageFormat format;
    const std::vector<ListingRow> rows = OpenImage(doc, path, &format, read);
    std::string out = ListingJson(doc, path, format, rows) + "\n";
    for (const ListingRow& r : rows)
      out += r.number + "|" + std::to_string(r.rowIcon) + "|" + std::to_string(r.typeIcon) + "|" + r.name + "|" +
             r.size + "|" + r.type + "|" + r.details + "|" + r.date + "|" + (r.broken ? "broken" : "sound") + "\n";
    for (const std::string& text : UpdateStatusBar(doc)) out += text + "\n";
    return out + NotSamDiskText(doc);
  } catch (const Failure& f) {
    return std::string("refused: ") + f.what();
  } catch (const FileError& e) {
    return "not read: " + e.message();
  }
}

void ExpectSameListing(const std::string& path) {
  SCOPED_TRACE(path);
  const std::string whole = Listed(path, ImageRead::Whole, 0);
  EXPECT_EQ(Listed(path, ImageRead::Listing, 0x00), whole);
  EXPECT_EQ(Listed(path, ImageRead::Listing, 0xFF), whole);
  EXPECT_EQ(Listed(path, ImageRead::Listing, 0xA5), whole);
}

void WriteAs(const std::string& path, SaveForm form, const ImageBuffer& image) {
  test::WriteFile(path, EncodeImageFile(form, image));
}

// The image in each plain container; gives the paths.
std::vector<std::string> WriteEveryPlainForm(const TempDir& dir, const std::string& name, const ImageBuffer& image) {
  std::vector<std::string> paths;
  for (const auto& [extension, container] :
       {std::pair{".dsk", Container::Dsk}, std::pair{".mgt", Container::Mgt}, std::pair{".sad", Container::Sad}}) {
    paths.push_back(dir.file(name + extension));
    WriteAs(paths.back(), SaveForm{container, false}, image);
  }
  return paths;
}

constexpr std::uint8_t kCodeSignature[16] = {0xED, 0x73, 0x3D, 0x80, 0x31, 0x43, 0x80, 0xDB,
                                             0xFA, 0xF5, 0xF3, 0xDB, 0xFC, 0xE6, 0x1F, 0xF6};

// A disk of what the listing looks at beyond the directory: a bootable DOS file, the code
// signature, chains that end early, loop, leave the image, or start at no sector at all.
void PokeDamagedBootableDisk(Document& doc) {
  test::NewImage(doc, kMasterDos, "POKED");
  std::vector<std::uint8_t> dos(3 * entry::kSectorData, 0x11);
  dos[entry::kFileHeaderSize + kBootSignatureOffset + 0] = 'B';
  dos[entry::kFileHeaderSize + kBootSignatureOffset + 1] = 'O';
  dos[entry::kFileHeaderSize + kBootSignatureOffset + 2] = 'O';
  dos[entry::kFileHeaderSize + kBootSignatureOffset + 3] = 'T' | 0x80;
  test::PokeEntry(doc, 0, 0x13, "DOS");
  test::PokeChain(doc, 0, std::vector<SectorAddress>{{4, 1}, {4, 2}, {4, 3}}, dos);

  std::vector<std::uint8_t> code(2 * entry::kSectorData, 0x22);
  std::copy(std::begin(kCodeSignature), std::end(kCodeSignature), code.begin() + entry::kFileHeaderSize);
  test::PokeEntry(doc, 1, 0x13, "AUTOSIGNED");
  test::PokeChain(doc, 1, test::DataSectors(10, 2), code);
  test::PokeDate(doc, 1, 31, 12, 99, 23, 59);

  test::PokeEntry(doc, 2, 0x10, "LEAVES");
  test::PokeChain(doc, 2, test::DataSectors(20, 2));
  test::PokeLink(doc, test::DataSectors(21, 1)[0], {0xD5, 3});  // side 1, track 85
  WriteBE16(test::EntryAt(doc, 2) + entry::kSectorCount, 5);

  test::PokeEntry(doc, 3, 0x10, "LOOPS");
  test::PokeChain(doc, 3, test::DataSectors(30, 3));
  test::PokeLink(doc, test::DataSectors(32, 1)[0], test::DataSectors(31, 1)[0]);
  WriteBE16(test::EntryAt(doc, 3) + entry::kSectorCount, 6);

  test::PokeEntry(doc, 4, 0x14, "ENDS EARLY");
  test::PokeChain(doc, 4, test::DataSectors(40, 2));
  WriteBE16(test::EntryAt(doc, 4) + entry::kSectorCount, 9);

  test::PokeEntry(doc, 5, 0x13, "NOWHERE", 1, {4, 0});
  test::PokeEntry(doc, 6, 0x13, "OUTSIDE", 2, {0xFF, 10});
  // A CODE file from the last sector of the disk on: its signature bytes and its link are there too.
  test::PokeEntry(doc, 7, 0x13, "LAST", 2, {0xCF, 10});
  test::PokeLink(doc, {0xCF, 10}, test::DataSectors(50, 1)[0]);
}

TEST(ListedBytes, ListingFromThePartReadIsTheListingOfTheWholeImage) {
  const TempDir dir;
  std::vector<std::string> paths;

  for (const char* fixture : {"basic-program.mgt", "masterdos-extended-dir.mgt", "samdos-ff-name.mgt", "screens.mgt",
                              "screens.sad", "screens-edsk.dsk"}) {
    Document doc;
    test::LoadFixtureImage(doc, fixture);
    for (const std::string& path : WriteEveryPlainForm(dir, fixture, doc.DiskImage)) paths.push_back(path);
    // As it is stored (an emulator's CPC DSK file is read whole).
    paths.push_back(dir.file(std::string("stored-") + fixture));
    test::WriteFile(paths.back(), test::FixtureBytes(fixture));
  }

  Document doc;
  PokeDamagedBootableDisk(doc);
  for (const std::string& path : WriteEveryPlainForm(dir, "poked", doc.DiskImage)) {
    paths.push_back(path);
    // What the poked disk is there to show, so that the comparison below covers it.
    const std::string listed = Listed(path, ImageRead::Whole, 0);
    EXPECT_NE(listed.find("\"bootable\":true"), std::string::npos) << listed;
    EXPECT_NE(listed.find("|" + std::to_string(kIconCodeSignature) + "|AUTOSIGNED"), std::string::npos) << listed;
    EXPECT_NE(listed.find("|LAST      |1.0K|Code|16384,0,0||sound"), std::string::npos) << listed;
    EXPECT_NE(listed.find("5 Corrupted files"), std::string::npos) << listed;
  }

  // The largest MasterDOS directory, 778 slots over 39 tracks.
  test::FullMasterDosDirectory(doc, 2, false);
  for (const std::string& path : WriteEveryPlainForm(dir, "largest-directory", doc.DiskImage)) paths.push_back(path);

  test::NewImage(doc, kBDos, "BDOS DISK NAME");
  test::PokeEntry(doc, 0, 0x13, "ONE");
  test::PokeChain(doc, 0, test::DataSectors(0, 3));
  for (const std::string& path : WriteEveryPlainForm(dir, "bdos", doc.DiskImage)) paths.push_back(path);

  // Noise: hundreds of entries, most of them broken.
  const std::vector<std::uint8_t> noise = test::Pattern(kImageSize, 7);
  std::copy(noise.begin(), noise.end(), doc.DiskImage.data());
  for (const std::string& path : WriteEveryPlainForm(dir, "noise", doc.DiskImage)) paths.push_back(path);

  for (const std::string& path : paths) ExpectSameListing(path);
}

TEST(ListedBytes, FilesThatAreNotPlainAreReadWholeAndListedAlike) {
  const TempDir dir;
  Document doc;
  PokeDamagedBootableDisk(doc);
  const std::vector<std::uint8_t> raw = EncodeImageFile(SaveForm{Container::Dsk, false}, doc.DiskImage);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool picked;  // read through the mapping, in part
  };
  std::vector<std::uint8_t> shorter(raw.begin(), raw.end() - 1);
  std::vector<std::uint8_t> longer = raw;
  longer.push_back(0);
  std::vector<std::uint8_t> magic = raw;  // a raw image that begins as gzip does
  magic[0] = 0x1F, magic[1] = 0x8B;
  // A SAD file of one side: read whole, side 1 left empty.
  std::vector<std::uint8_t> oneSide = EncodeImageFile(SaveForm{Container::Sad, false}, doc.DiskImage);
  oneSide[18] = 1;
  oneSide.resize(kSadHeaderSize + kSideSize);
  std::vector<std::uint8_t> badSad = EncodeImageFile(SaveForm{Container::Sad, false}, doc.DiskImage);
  badSad[0] = 'X';
  const Case cases[] = {
      {"plain.dsk", raw, true},
      {"plain.sad", EncodeImageFile(SaveForm{Container::Sad, false}, doc.DiskImage), true},
      {"short.dsk", shorter, false},
      {"long.dsk", longer, false},
      {"empty.dsk", {}, false},
      {"magic.dsk", magic, false},
      {"compressed.dsk.gz", EncodeImageFile(SaveForm{Container::Dsk, true}, doc.DiskImage), false},
      {"compressed.dsk", EncodeImageFile(SaveForm{Container::Dsk, true}, doc.DiskImage), false},
      {"one-side.sad", oneSide, false},
      {"no-signature.sad", badSad, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    test::WriteFile(path, c.bytes);
    ExpectSameListing(path);
    ImageBuffer image;
    bool picked = false;
    const PickImageBytes nothing = [](const CopyImageBytes&) {};
    try {
      static_cast<void>(ReadLockedImageFile(path, image, &nothing, &picked));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
#ifdef _WIN32
    EXPECT_FALSE(picked);  // nothing is mapped there
#else
    EXPECT_EQ(picked, c.picked);
#endif
  }
  // Not a regular file: refused alike.
  ExpectSameListing(dir.file(""));
  ExpectSameListing(dir.file("missing.dsk"));
}

TEST(ListedBytes, CopiesOnlyWithinTheImageAndInTheImagesOrder) {
  const TempDir dir;
  Document doc;
  const std::vector<std::uint8_t> noise = test::Pattern(kImageSize, 3);
  std::copy(noise.begin(), noise.end(), doc.DiskImage.data());
  for (const std::string& path : WriteEveryPlainForm(dir, "noise", doc.DiskImage)) {
    SCOPED_TRACE(path);
    ImageBuffer image;
    std::fill_n(image.data(), kImageSize, 0);
    bool picked = false;
    // Pieces across track and side boundaries, strided pieces, and pieces that leave the image.
    const PickImageBytes pieces = [](const CopyImageBytes& copy) {
      copy(kTrackSize - 3, 7, 0, 1);
      copy(kSideSize - 100, 300, 0, 1);
      copy(510, 2, kSectorSize, kImageSectors);
      copy(kImageSize - 4, 8, 0, 1);
      copy(-2, 4, 0, 1);
      copy(kImageSize - 10, 5, 6, 3);
    };
    ASSERT_TRUE(ReadLockedImageFile(path, image, &pieces, &picked));
#ifndef _WIN32
    EXPECT_TRUE(picked);
#endif
    if (!picked) continue;
    // What must have been copied; a piece that does not lie wholly in the image is not.
    std::vector<bool> wanted(kImageSize, false);
    auto mark = [&](long from, long length) { std::fill_n(wanted.begin() + from, length, true); };
    mark(kTrackSize - 3, 7);
    mark(kSideSize - 100, 300);
    for (int s = 0; s < kImageSectors; ++s) mark(static_cast<long>(s) * kSectorSize + 510, 2);
    mark(kImageSize - 10, 5);
    long wrong = -1;
    for (long i = 0; i < kImageSize && wrong < 0; ++i)
      if (image[i] != (wanted[i] ? doc.DiskImage[i] : 0)) wrong = i;
    EXPECT_EQ(wrong, -1) << "byte " << wrong << " is " << int(image[wrong]) << ", the image's is "
                         << int(doc.DiskImage[wrong]);
  }
}

#ifndef _WIN32
// Another program, heedless of our lock, may cut the file short while it is mapped: reading on is
// a read error, not the end of the program, and the next image reads as usual.
TEST(ListedBytes, AFileCutShortWhileMappedIsAReadError) {
  const TempDir dir;
  Document doc;
  const std::vector<std::uint8_t> noise = test::Pattern(kImageSize, 5);
  std::copy(noise.begin(), noise.end(), doc.DiskImage.data());
  for (const std::string& path : WriteEveryPlainForm(dir, "cut", doc.DiskImage)) {
    SCOPED_TRACE(path);
    const std::vector<std::uint8_t> bytes = test::ReadFile(path);
    ImageBuffer image;
    int copied = 0;
    const PickImageBytes cutMidway = [&](const CopyImageBytes& copy) {
      copy(0, kSectorSize, 0, 1);
      ++copied;
      ASSERT_EQ(::truncate(path.c_str(), 0), 0) << std::strerror(errno);
      copy(510, 2, kSectorSize, kImageSectors);
      ++copied;
    };
    try {
      static_cast<void>(ReadLockedImageFile(path, image, &cutMidway));
      ADD_FAILURE() << "read a file cut to nothing";
    } catch (const FileError& e) {
      EXPECT_EQ(e.message(), "cannot read " + path + ": Read beyond end of file.");
    }
    EXPECT_EQ(copied, 1);
    EXPECT_TRUE(std::equal(image.data(), image.data() + kSectorSize, doc.DiskImage.data()));

    test::WriteFile(path, bytes);
    bool picked = false;
    const PickImageBytes links = [](const CopyImageBytes& copy) { copy(510, 2, kSectorSize, kImageSectors); };
    ASSERT_TRUE(ReadLockedImageFile(path, image, &links, &picked));
    EXPECT_TRUE(picked);
    EXPECT_EQ(image[kImageSize - 1], doc.DiskImage[kImageSize - 1]);
  }
}
#endif

}  // namespace
}  // namespace pk::cli
