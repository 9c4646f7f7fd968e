// The command-line tool on the real disks of tests/fixtures and on images as they circulate:
// MGT, gzip-compressed and CPC DSK files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "image/imagefile.h"
#include "samfs/direntry.h"
#include "samfs/document.h"
#include "support/cpcdskbuilder.h"
#include "support/fixtures.h"
#include "support/imagebuilder.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::FixturePath;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Runs the built tool as a separate process, so the tests judge what a user gets: the exit status,
// standard output and standard error.
test::ProcessResult Cli(const std::vector<std::string>& args) {
  return test::RunProcess(PLATTERKIN_CLI, args);
}

// The listing without its first line (the image's path).
std::string ListingOf(const std::string& out) {
  // Text without a newline comes back whole: find gives npos, and npos + 1 wraps round to 0.
  return out.substr(out.find('\n') + 1);
}

// Each stored image must list with exit status 0, an exact summary line and one exact file row.
// The free space can be checked by hand: an empty disk has 780.0 K, so the single 10.0K file
// leaves 770.0 K and the single 1.0K file leaves 779.0 K.
TEST(CliRealDisks, ListsEveryStoredFixture) {
  struct Case {
    const char* stored;
    const char* status;
    const char* firstRow;
  };
  // The three "screens" entries expect the same summary and row, because the container must not
  // change what the listing says.
  const Case cases[] = {
      {"masterdos-extended-dir.mgt.gz",
       "MasterDOS format | Disk has no name | 98 Files | 0 Corrupted files | 726.5 K free",
       " 1 1          0.5K Code 11-10-2025 03:05 32768,0"},
      {"samdos-ff-name.mgt.gz", "SAM-DOS format | Disk has no name | 1 Files | 0 Corrupted files | 770.0 K free",
       "1 F9 to LOAD 10.0K Code      491529,10000"},
      {"screens.sad.gz", "SAM-DOS format | Disk has no name | 12 Files | 0 Corrupted files | 645.0 K free",
       " 1 m1_sm1     7.0K  SCREEN$ 31-10-2025 16:10 Mode 1 screen"},
      {"screens-edsk.dsk.gz", "SAM-DOS format | Disk has no name | 12 Files | 0 Corrupted files | 645.0 K free",
       " 1 m1_sm1     7.0K  SCREEN$ 31-10-2025 16:10 Mode 1 screen"},
      {"screens.mgt.gz", "SAM-DOS format | Disk has no name | 12 Files | 0 Corrupted files | 645.0 K free",
       " 1 m1_sm1     7.0K  SCREEN$ 31-10-2025 16:10 Mode 1 screen"},
      {"basic-program.mgt.gz", "SAM-DOS format | Disk has no name | 1 Files | 0 Corrupted files | 779.0 K free",
       "1 basic      1.0K Basic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto r = Cli({"ls", FixturePath(c.stored)});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string listing = ListingOf(r.out);
    // ListingOf has dropped the path, so the first line left is the summary.
    EXPECT_EQ(listing.substr(0, listing.find('\n')), c.status);
    // The newlines on both sides make this a whole-line match: extra text after the row, or
    // different padding before its number, would fail.
    EXPECT_NE(r.out.find(std::string("\n") + c.firstRow + "\n"), std::string::npos) << r.out;
  }
}

// With 98 files this disk goes past the 80 slots of an ordinary directory, so the test looks at
// entries beyond that limit.
TEST(CliRealDisks, MasterDosExtendedDirectoryInJsonAndCheck) {
  const std::string image = FixturePath("masterdos-extended-dir.mgt.gz");
  auto r = Cli({"ls", "--json", image});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"container\":\"MGT\",\"compressed\":true,\"format\":\"masterdos\",\"dosFormat\":1,"),
            std::string::npos);
  EXPECT_NE(r.out.find("\"fileCount\":98,\"corruptedCount\":0,"), std::string::npos) << r.out;
  // One brace opens the document and one opens each file's object, 99 in all. This holds as long
  // as the file objects nest no others and no text on the disk contains a brace.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '{'), 1 + 98);
  // Slots count from 0 and numbers from 1, so slot 80, the first past the ordinary 80, is file
  // number 81. The padded name is ten characters: "81" and eight spaces.
  EXPECT_NE(r.out.find("{\"slot\":80,\"number\":81,\"name\":\"81\",\"paddedName\":\"81        \""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("{\"slot\":97,\"number\":98,\"name\":\"98\","), std::string::npos) << r.out;

  r = Cli({"check", image});
  // A disk that cannot boot is not a damaged one: check reports it on a second line and still
  // exits with 0.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, image + ": no damage found\n" + image +
                       ": not bootable: track 4 sector 1 holds no DOS (no \"BOOT\" signature)\n");
}

// The JSON is written without building the library's document: it must be, byte for byte, what
// the library writes for the same values (keys in the same order, DEL and C1 escaped), on every
// real disk and on names full of what needs escaping.
std::string LibraryText(const std::string& line) {
  // ordered_json keeps the keys in the order they were read, whereas plain json would sort them
  // and hide a difference in order. dump leaves DEL and C1 as they are, so the loop below escapes
  // them afterwards.
  const std::string dumped = nlohmann::ordered_json::parse(line).dump();
  std::string out;
  for (std::size_t i = 0; i < dumped.size(); ++i) {
    const auto c = static_cast<unsigned char>(dumped[i]);
    // At the last byte next is 0, which is no C1 second byte, so nothing is read past the end.
    const auto next = i + 1 < dumped.size() ? static_cast<unsigned char>(dumped[i + 1]) : 0;
    const bool c1 = c == 0xC2 && next >= 0x80 && next <= 0x9F;
    if (c != 0x7F && !c1) {
      out += dumped[i];
      continue;
    }
    // Room for the backslash, the u, four digits and the closing zero, seven bytes in all.
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", c1 ? next : c);
    out += escaped;
    // The second byte of the pair is already in the escape; without this step it would be copied
    // as well.
    if (c1) ++i;
  }
  return out;
}

TEST(CliRealDisks, JsonIsWhatTheLibraryWritesForTheSameValues) {
  TempDir dir;
  std::vector<std::string> images;
  for (const char* stored : {"masterdos-extended-dir.mgt.gz", "samdos-ff-name.mgt.gz", "screens.sad.gz",
                             "screens-edsk.dsk.gz", "screens.mgt.gz", "basic-program.mgt.gz"})
    images.push_back(FixturePath(stored));
  // Names with quotes, backslashes, C0, DEL, C1 and Latin-1 letters, a disk name with DEL and C1,
  // a broken chain (a damage text), under a file name that needs escaping as well.
  Document doc;
  ASSERT_TRUE(ReadImageFile(FixturePath("basic-program.mgt.gz"), doc.DiskImage));
  std::uint8_t* const program = doc.DiskImage.data();  // slot 0, its only file
  // Exactly ten bytes, each a character of its own on the disk. The 0xC2 0x9F here is therefore
  // not a UTF-8 pair: the JSON must show the letter U+00C2 and then an escaped U+009F. The last
  // byte is a space, which the expected "name" below no longer has.
  std::memcpy(program + entry::kFileName, "\x7F\x85\"\\\x01\xC2\x9F\xE9\x1B ", entry::kFileNameLength);
  program[entry::kSectorCount] = 0x7F;  // far more sectors than the chain has
#ifdef _WIN32
  const std::string poked = dir.file("a b\x7F.mgt");  // no quotes or backslashes in Windows names
#else
  const std::string poked = dir.file("a \"b\\\x7F\xC2\x85.mgt");
#endif
  WriteImageFile(poked, doc.DiskImage);
  images.push_back(poked);
  // The same with a disk name (MasterDOS), written by label.
  const std::string named = dir.file("named.mgt");
  WriteImageFile(named, doc.DiskImage);
  // The literal is split after \x7F because the D would otherwise be read as a further hexadecimal
  // digit. Unlike the file name above, this argument is UTF-8, so C2 90 is the one character
  // U+0090.
  ASSERT_EQ(Cli({"label", named, "\x7F" "D\\\"\xC2\x90"}).status, 0);
  images.push_back(named);

  // Each command gets all the images in one call and must write one document a line, in which the
  // disk with the broken chain must not stop the others.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"ls", "--json"}, {"ls", "--json", "--hash"}, {"check", "--json"}}) {
    std::vector<std::string> all = args;
    all.insert(all.end(), images.begin(), images.end());
    const auto r = Cli(all);
    // The damaged images may turn the status into 1, as check does when it has findings. Anything
    // else, such as 2 for bad usage, means that there is no output worth comparing.
    ASSERT_TRUE(r.status == 0 || r.status == 1) << r.err;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < r.out.size();) {
      const std::size_t end = r.out.find('\n', at);
      // The last document must end in a newline too. Stopping here also keeps at = end + 1 from
      // wrapping to 0 and starting over without end.
      ASSERT_NE(end, std::string::npos) << r.out;
      const std::string line = r.out.substr(at, end - at);
      EXPECT_EQ(line, LibraryText(line)) << args[0];
      at = end + 1;
      ++lines;
    }
    // Six fixtures and two altered images give eight lines; an image skipped without a word would
    // show here.
    EXPECT_EQ(lines, images.size()) << r.out;
    // The awkward texts did reach the documents.
    EXPECT_NE(r.out.find("\"name\":\"\\u007f\\u0085\\\"\\\\\\u0001\u00c2\\u009f\u00e9\\u001b\""),
              std::string::npos)
        << r.out;
    // The disk name and the files' damage texts are looked for in the listing only; the awkward
    // file name above must turn up in check's documents as well.
    if (args[0] == "ls") {
      EXPECT_NE(r.out.find("\"diskName\":\"\\u007fD\\\\\\\"\\u0090\""), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("\"broken\":true,\"damage\":\""), std::string::npos) << r.out;
    }
  }
}

// On every real disk the JSON parses and its disk-level facts agree with its files and with the
// text listing's summary line.
TEST(CliRealDisks, JsonFactsAgreeWithTheFilesAndTheSummary) {
  for (const char* stored : {"masterdos-extended-dir.mgt.gz", "samdos-ff-name.mgt.gz", "screens.sad.gz",
                             "screens-edsk.dsk.gz", "screens.mgt.gz", "basic-program.mgt.gz"}) {
    SCOPED_TRACE(stored);
    const std::string image = FixturePath(stored);
    const auto ls = Cli({"ls", "--json", image});
    ASSERT_EQ(ls.status, 0) << ls.err;
    const nlohmann::json listing = nlohmann::json::parse(ls.out);
    EXPECT_EQ(listing["schema"], 1);
    const nlohmann::json& files = listing["files"];
    // The totals are worked out again from the file list, so a count that drifts from the entries
    // fails on whichever disk shows it.
    EXPECT_EQ(listing["fileCount"], files.size());
    EXPECT_EQ(listing["corruptedCount"],
              std::count_if(files.begin(), files.end(), [](const nlohmann::json& f) { return f["broken"] == true; }));
    EXPECT_EQ(listing["freeBytes"], listing["freeSectors"].get<int>() * 512);
    const auto& status = listing["status"];
    EXPECT_EQ(status[2], std::to_string(files.size()) + " Files");
    const int free = listing["freeSectors"];
    // Two sectors of 512 bytes make 1 K, so an odd count ends in .5: 1453 free sectors give "726.5
    // K free". The status array has the fields of the text summary in the same order, which puts
    // the files at index 2 and the free space at index 4.
    EXPECT_EQ(status[4], std::to_string(free / 2) + (free % 2 ? ".5" : ".0") + " K free");
    const std::string summary = Cli({"ls", image}).out;
    for (const auto& f : files) {
      const std::string name = f["name"];
      // rfind from position 0 tests whether the padded name starts with the name.
      EXPECT_EQ(f["paddedName"].get<std::string>().rfind(name, 0), 0u) << name;
      // The padding must be gone from the name. An empty name is let through first, since back()
      // on an empty string is undefined.
      EXPECT_TRUE(name.empty() || name.back() != ' ') << name;
      EXPECT_EQ(f["number"], f["slot"].get<int>() + 1);
      EXPECT_NE(summary.find(" " + name), std::string::npos) << name;
    }
    const auto check = Cli({"check", "--json", image});
    const nlohmann::json report = nlohmann::json::parse(check.out);
    EXPECT_EQ(report["bootable"], listing["bootable"]);
    EXPECT_EQ(report["boot"], listing["boot"]);
    // Only findings decide the exit status; whether the disk boots has no part in it.
    EXPECT_EQ(check.status, report["findings"].empty() ? 0 : 1);
  }
}

TEST(CliRealDisks, ConvertTurnsEachFormIntoEveryOther) {
  TempDir dir;
  // The path line is left out because it differs for every output file; all that follows has to be
  // the same.
  const std::string reference = ListingOf(Cli({"ls", FixturePath("screens.sad.gz")}).out);
  const auto m4 = Cli({"get", FixturePath("screens.sad.gz"), "m4_sm1", "-"}).out;
  ASSERT_FALSE(m4.empty());
  const std::string inputs[] = {FixturePath("screens-edsk.dsk.gz"), FixturePath("screens.mgt.gz"),
                                FixturePath("screens.sad.gz")};
  const char* outputs[] = {"x.dsk", "x.mgt", "x.sad", "x.dsk.gz", "x.mgt.gz", "x.sad.gz"};
  for (const std::string& in : inputs) {
    for (const char* out : outputs) {
      SCOPED_TRACE(in + " -> " + out);
      // Each input writes the same six file names, so from the second input on the target already
      // exists and --force is needed.
      const auto r = Cli({"convert", "--force", in, dir.file(out)});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(ListingOf(Cli({"ls", dir.file(out)}).out), reference);
      // A listing shows only directory facts; reading a file back shows that the sectors behind it
      // arrived in the right place.
      EXPECT_EQ(Cli({"get", dir.file(out), "m4_sm1", "-"}).out, m4);
    }
  }
  EXPECT_EQ(ReadFile(dir.file("x.dsk")).size(), static_cast<std::size_t>(kDskFileSize));
  // A .dsk output is the same plain image as .mgt, also when the input was an EDSK file, so the
  // two must match byte for byte.
  EXPECT_EQ(ReadFile(dir.file("x.mgt")), ReadFile(dir.file("x.dsk")));
  EXPECT_EQ(ReadFile(dir.file("x.sad")).size(), static_cast<std::size_t>(kSadFileSize));
  for (const char* out : {"x.dsk.gz", "x.mgt.gz", "x.sad.gz"}) {
    const auto bytes = ReadFile(dir.file(out));
    EXPECT_LT(bytes.size(), 100'000u) << out;
    // 1F 8B are the two bytes that begin every gzip file.
    EXPECT_EQ(bytes[0], 0x1F) << out;
    EXPECT_EQ(bytes[1], 0x8B) << out;
  }
  const auto json = Cli({"ls", "--json", dir.file("x.sad.gz")}).out;
  EXPECT_NE(json.find("\"container\":\"SAD\",\"compressed\":true,"), std::string::npos) << json;
}

TEST(CliRealDisks, ChangesKeepTheFormOfACompressedImage) {
  TempDir dir;
  const std::string image = dir.file("screens.mgt.gz");
  // put rewrites the image in place, so it works on a copy and the fixture stays as it was.
  WriteFile(image, ReadFile(FixturePath("screens.mgt.gz")));
  WriteFile(dir.file("new.bin"), test::Pattern(3000));
  ASSERT_EQ(Cli({"put", image, dir.file("new.bin")}).status, 0);
  const auto bytes = ReadFile(image);
  ASSERT_GE(bytes.size(), 2u);
  // The changed image must still start with the gzip signature: writing it back plain under a .gz
  // name would lose its form.
  EXPECT_EQ(bytes[0], 0x1F);
  EXPECT_EQ(bytes[1], 0x8B);
  const auto r = Cli({"get", image, "new.bin", "-"});
  EXPECT_EQ(std::vector<std::uint8_t>(r.out.begin(), r.out.end()), test::Pattern(3000));
}

TEST(CliRealDisks, UnsupportedAndDamagedFilesSayWhatIsWrong) {
  TempDir dir;
  const std::vector<std::uint8_t> image(kImageSize, 0);
  test::CpcDskSpec nine;
  // Takes one sector away from a single track in the middle of the disk, so the reader has to
  // check every track and name the one at fault.
  nine.edit = [](int c, int s, std::vector<test::CpcSector>& sectors, bool&) {
    if (c == 12 && s == 1) sectors.pop_back();
  };
  WriteFile(dir.file("nine.dsk"), test::BuildCpcDsk(image, nine));
  auto damaged = ReadFile(FixturePath("screens.mgt.gz"));
  // Inverting a byte is sure to change it, and one in the middle leaves the gzip header whole: the
  // file is still taken for gzip and fails only while it is unpacked.
  damaged[damaged.size() / 2] ^= 0xFF;
  WriteFile(dir.file("damaged.mgt.gz"), damaged);
  const std::pair<std::string, std::string> cases[] = {
      {dir.file("nine.dsk"), ": Invalid diskimage: unsupported DSK: track 12 side 1 has 9 sectors\n"},
      {dir.file("damaged.mgt.gz"), ": Invalid diskimage: the compressed data is damaged\n"},
  };
  for (const auto& [path, message] : cases) {
    const auto r = Cli({"ls", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "platterkin-cli: " + path + message);
    // A refused image must not leave part of a listing on standard output.
    EXPECT_EQ(r.out, "");
  }
}

// "*" first marks a MasterDOS disk without a name: such a name would read back as none.
TEST(CliRealDisks, DiskNamesThatWouldReadBackAsNoNameAreRefused) {
  TempDir dir;
  const std::string image = dir.file("disk.dsk");
  ASSERT_EQ(Cli({"new", image, "--format", "masterdos", "--name", "OLD"}).status, 0);
  const auto before = ReadFile(image);
  const std::string message = "platterkin-cli: A disk name cannot begin with *: it marks a MasterDOS disk without a name.\n";
  auto r = Cli({"label", image, "*GAMES"});
  EXPECT_EQ(r.status, 2);
  // Only the start is compared, as further text may follow the message.
  EXPECT_EQ(r.err.substr(0, message.size()), message);
  EXPECT_EQ(ReadFile(image), before);
  r = Cli({"new", dir.file("named.dsk"), "--format", "masterdos", "--name", "*GAMES"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.substr(0, message.size()), message);
  // The name has to be checked before the image is created, or a refused command would leave a
  // file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("named.dsk")));
  // Elsewhere in the name a "*" is a character like any other.
  ASSERT_EQ(Cli({"label", image, "GAMES*"}).status, 0);
  EXPECT_EQ(Cli({"label", image}).out, "GAMES*\n");
}

TEST(CliRealDisks, DiskNamesThatWouldMarkSamDosAreRefused) {
  TempDir dir;
  const std::string image = dir.file("disk.dsk");
  ASSERT_EQ(Cli({"new", image}).status, 0);
  const auto before = ReadFile(image);
  // C3 BF is the UTF-8 form of U+00FF, whose single-byte Latin-1 value is 0xFF. The refusal must
  // therefore look at the converted character and not at the first byte typed.
  auto r = Cli({"label", image, "\xC3\xBFNAME"});  // "ÿNAME"
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("A disk name cannot begin with \xC3\xBF: it marks a SAM-DOS disk."), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(image), before);
  r = Cli({"new", dir.file("named.dsk"), "--format", "masterdos", "--name", "\xC3\xBF"});
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.file("named.dsk")));
  // B-DOS tells its flavour by its signature: the name may begin so.
  EXPECT_EQ(Cli({"new", dir.file("bdos.dsk"), "--format", "bdos", "--name", "\xC3\xBFNAME"}).status, 0);

  // Naming a SAM-DOS disk whose byte 255 holds a stray value keeps its 80 slots.
  auto bytes = ReadFile(image);
  // Byte 255 lies in the first directory entry and matters once the disk counts as MasterDOS, so
  // label has to clear it. The 780.0 K free expected below shows that no sectors were lost to a
  // larger directory.
  bytes[255] = 4;
  WriteFile(image, bytes);
  ASSERT_EQ(Cli({"label", image, "NAMED"}).status, 0);
  EXPECT_EQ(ReadFile(image)[255], 0);
  r = Cli({"ls", image});
  EXPECT_NE(r.out.find("MasterDOS format | Disk name: NAMED      | 0 Files | 0 Corrupted files | 780.0 K free"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace pk
