// Writes a small seed corpus for the image fuzzer into the folder given: new images of every
// flavour, images with files added, deleted and renamed, hostile directories, and image files
// as they circulate (gzip, CPC DSK). Trailing zero bytes of images are cut, since the fuzzer pads
// its input with zeros.

#include <cstdio>
#include <string>

#include "image/gzip.h"
#include "platform/fileio.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "support/cpcdskbuilder.h"
#include "support/fixtureimage.h"
#include "support/imagebuilder.h"

namespace {

using pk::Document;
const pk::LocalTime kWhen{24, 12, 1990, 18, 30};

void Write(const std::string& folder, const std::string& name, const Document& doc) {
  std::size_t end = pk::kImageSize;
  while (end > 1 && doc.DiskImage[end - 1] == 0) --end;
  pk::WriteFileAtomically(folder + "/" + name, pk::ConstBytes(doc.DiskImage.data(), end));
}

void WriteBytes(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  pk::WriteFileAtomically(folder + "/" + name, bytes);
}

std::vector<std::uint8_t> Gzip(const std::vector<std::uint8_t>& bytes) {
  const std::span<const std::uint8_t> pieces[] = {bytes};
  return pk::gzip::Compress(pieces);
}

// The raw (DSK) file of a side-major image: tracks of both sides in turn.
std::vector<std::uint8_t> RawLayout(std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> out;
  for (int k = 0; k < 160; ++k) {
    const auto track =
        image.subspan(static_cast<std::size_t>((k % 2) * pk::kSideSize + (k / 2) * pk::kTrackSize), pk::kTrackSize);
    out.insert(out.end(), track.begin(), track.end());
  }
  return out;
}

void WithFiles(Document& doc, int dosFormat, const char* name, int extraTracks) {
  pk::test::NewImage(doc, dosFormat, name);
  if (extraTracks) pk::entry::At(doc, 0)[pk::entry::kExtraDirTracks] = static_cast<std::uint8_t>(extraTracks);
  pk::ScanDirectory(doc);
  const std::size_t sizes[] = {0, 501, 502, 3'000, 16'384, 40'000};
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    pk::AddSamFile(doc, pk::test::Pattern(sizes[i], static_cast<std::uint32_t>(i)), "F" + std::to_string(i), kWhen);
  }
  pk::DeleteSamFile(doc, 1);
  pk::RenameSamFile(doc, 2, "RENAMED");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  Document doc;
  try {
    pk::test::NewImage(doc, pk::kSamDos);
    Write(folder, "new-samdos", doc);
    pk::test::NewImage(doc, pk::kMasterDos, "GAMES");
    Write(folder, "new-masterdos", doc);
    pk::test::NewImage(doc, pk::kBDos, "SIXTEEN CHARS 16");
    Write(folder, "new-bdos", doc);

    WithFiles(doc, pk::kSamDos, "", 0);
    Write(folder, "files-samdos", doc);
    WithFiles(doc, pk::kMasterDos, "EXTRA", 2);
    Write(folder, "files-masterdos-extra", doc);
    WithFiles(doc, pk::kBDos, "BDOS DISK", 0);
    Write(folder, "files-bdos", doc);

    // Every type code with flags, loops, broken links and both date encodings.
    pk::test::ZeroImage(doc);
    for (int slot = 0; slot < 40; ++slot) {
      const auto type =
          static_cast<std::uint8_t>((slot % 32) | (slot % 3 == 0 ? 0x40 : 0) | (slot % 5 == 0 ? 0x80 : 0));
      const pk::SectorAddress first = pk::entry::MapSectorAddress(slot);
      pk::test::PokeEntry(doc, slot, type, "T" + std::to_string(slot), slot % 4 == 0 ? 65535 : slot % 7, first);
      pk::test::PokeLink(doc, first, slot % 2 ? first : pk::SectorAddress{0xD0, static_cast<std::uint8_t>(slot)});
      std::uint8_t* e = pk::entry::At(doc, slot);
      e[pk::entry::kLengthPages] = static_cast<std::uint8_t>(slot * 7);
      e[pk::entry::kExecPage] = static_cast<std::uint8_t>(slot * 11);
      pk::test::PokeDate(doc, slot, 5, slot % 2 ? 7 : 0xB8, 99, 0x4B, 0x2A);
    }
    Write(folder, "hostile-types", doc);

    // A MasterDOS directory that fills the whole image, every chain in one long loop.
    pk::test::FullMasterDosDirectory(doc, 65535);
    Write(folder, "hostile-full-directory", doc);

    // Real screens (all four modes, plain and packed both ways) and a real BASIC program.
    for (const char* name : {"screens.mgt", "basic-program.mgt"}) {
      pk::test::LoadFixtureImage(doc, name);
      Write(folder, std::string("real-") + name, doc);
    }

    // Image files as they circulate: gzip-compressed, and CPC DSK files (compressed, since a
    // whole one is longer than the fuzzer's inputs), whole and cut short.
    WithFiles(doc, pk::kMasterDos, "PACKED", 1);
    const std::span<const std::uint8_t> image(doc.DiskImage.data(), pk::kImageSize);
    const std::vector<std::uint8_t> raw = RawLayout(image);
    WriteBytes(folder, "gzip-raw", Gzip(raw));
    const std::vector<std::uint8_t> edsk = pk::test::BuildCpcDsk(image);
    WriteBytes(folder, "gzip-edsk", Gzip(edsk));
    WriteBytes(folder, "gzip-standard-dsk", Gzip(pk::test::BuildCpcDsk(image, {false, 80, 2, {}})));
    WriteBytes(folder, "edsk-cut", std::vector<std::uint8_t>(edsk.begin(), edsk.begin() + 40'000));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
