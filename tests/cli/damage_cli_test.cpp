// Damaged files, names and dates through the command-line tool: ls, ls --json, check, get and
// view agree on which files are damaged and say how; put and ren keep names the DOS can find.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>

#include "image/imagefile.h"
#include "samfs/directory.h"
#include "samfs/boot.h"
#include "samfs/direntry.h"
#include "samfs/document.h"
#include "samfs/files.h"
#include "support/fixtures.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::TempDir;

// Checks that the tool's commands agree on damaged files, odd names and dates, comparing exit
// statuses, messages and the files written. Some tests build an image in memory in a fixed order
// (new image, directory scan, files, spoilt links, Save) and then let the tool read it from disk;
// others use stored images. Several share DamagedDisk and count on its order: file 1 is sound, 2
// loops, 3 ends early, 4 leaves the disk. Status 1 often means that damage was reported although
// the work was done, so the tests look at the results as well.
test::ProcessResult Cli(const std::vector<std::string>& args, const std::string& cwd = {}) {
  return test::RunProcess(PLATTERKIN_CLI, args, cwd);
}

// A fixed time instead of the clock, so the files added here carry the same date on each run.
const LocalTime kWhen{5, 3, 2024, 14, 7};

// SaveDiskImage takes no path of its own; it is handed over in the document, which keeps it
// afterwards.
void Save(Document& doc, const std::string& path) {
  doc.ImageFileName = path;
  SaveDiskImage(doc);
}

// The search goes on one character after the start of a hit, so overlapping hits count too: "aa"
// is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A disk with a sound file, one whose chain loops back, one that ends and one that leaves the disk.
std::string DamagedDisk(const TempDir& dir) {
  Document doc;
  test::NewImage(doc, kSamDos);
  ScanDirectory(doc);
  // The names take slots 0 to 3 in this order, and the pokes below rely on it. With 9 bytes of
  // header and 510 data bytes a sector, 1500 bytes fill three sectors, so each file has a link to
  // spoil.
  for (const char* name : {"SOUND", "LOOP", "SHORT", "OUT"})
    EXPECT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(1500), name, kWhen)), test::kDone);
  auto first = [&](int slot) { return entry::FirstSector(entry::At(doc, slot)); };
  // Each poke spoils the link in a file's first sector: to itself, to 0/0 as the end of the chain,
  // and to track 208, which the disk does not have. Each chain therefore yields one sector, 510 -
  // 9 = 501 of the 1500 bytes, the number the messages below give.
  test::PokeLink(doc, first(1), first(1));
  test::PokeLink(doc, first(2), {0, 0});
  test::PokeLink(doc, first(3), {0xD0, 1});
  const std::string path = dir.file("damaged.mgt");
  Save(doc, path);
  return path;
}

// What ls --json says of each file: whether the listing marks it broken, and the damage text (or
// empty for null).
std::vector<std::pair<bool, std::string>> JsonVerdicts(const std::string& json) {
  std::vector<std::pair<bool, std::string>> out;
  // Output that is not JSON throws here, and gtest reports the exception as a failure of the
  // calling test.
  const nlohmann::json listing = nlohmann::json::parse(json);
  for (const auto& file : listing["files"])
    out.emplace_back(file["broken"].get<bool>(), file["damage"].is_null() ? "" : file["damage"].get<std::string>());
  return out;
}

// Every way the tool looks at a file gives the same verdict, for every file of the real disks and
// of a disk with each kind of damage.
TEST(CliDamage, EveryCommandAgreesOnEveryFile) {
  TempDir dir;
  std::vector<std::string> images = {DamagedDisk(dir)};
  for (const char* stored : {"masterdos-extended-dir.mgt.gz", "samdos-ff-name.mgt.gz", "screens.sad.gz",
                             "screens-edsk.dsk.gz", "screens.mgt.gz", "basic-program.mgt.gz"})
    images.push_back(test::FixturePath(stored));
  for (const std::string& image : images) {
    SCOPED_TRACE(image);
    const auto ls = Cli({"ls", "--json", image});
    // Listing a damaged disk is still a success; get and view answer with 1 for a damaged file.
    ASSERT_EQ(ls.status, 0) << ls.err;
    const auto verdicts = JsonVerdicts(ls.out);
    const auto check = Cli({"check", image});
    int damaged = 0;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
      const auto& [broken, damage] = verdicts[i];
      SCOPED_TRACE(i);
      // The mark and the text must come together: no broken file without a reason, no reason on a
      // sound one.
      EXPECT_EQ(broken, !damage.empty());
      damaged += broken;
      const std::string number = std::to_string(i + 1);  // every listed slot here is its row
      if (broken) {
        EXPECT_NE(check.out.find(": file " + number + " ("), std::string::npos) << check.out;
        EXPECT_NE(check.out.find("): " + damage + "\n"), std::string::npos) << check.out;
      }
      const auto get = Cli({"get", image, number, "-"});
      EXPECT_EQ(get.status, broken ? 1 : 0) << get.err;
      // Comparing the search with broken tests both directions: the message must be there for a
      // damaged file and must be absent for a sound one.
      EXPECT_EQ(get.err.find(") is damaged: " + damage + " (written anyway)") != std::string::npos, broken) << get.err;
      const auto view = Cli({"view", "--hex", image, number});
      EXPECT_EQ(view.status, broken ? 1 : 0) << view.err;
      EXPECT_EQ(view.err.find(") is damaged: " + damage) != std::string::npos, broken) << view.err;
      if (broken) {
        EXPECT_FALSE(view.out.empty());  // shown all the same
      }
    }
    EXPECT_NE(ls.out.find("\"" + std::to_string(damaged) + " Corrupted files\""), std::string::npos);
    // The searches in the loop would not notice a finding for a file the listing calls sound. The
    // count does: check must print as many chain findings as ls --json marked broken.
    EXPECT_EQ(Count(check.out, "): chain "), static_cast<std::size_t>(damaged)) << check.out;
  }
}

// check --json says what check says, finding for finding, with the fields of ls --json's files.
TEST(CliDamage, CheckJsonGivesTheSameFindings) {
  TempDir dir;
  const std::string damaged = DamagedDisk(dir);
  for (const std::string& image : {damaged, test::FixturePath("screens.sad.gz")}) {
    SCOPED_TRACE(image);
    const auto text = Cli({"check", image});
    const auto json = Cli({"check", "--json", image});
    EXPECT_EQ(json.status, text.status);
    EXPECT_EQ(json.err, "");
    // The report must be a single line, so that several images give one JSON text per line.
    ASSERT_EQ(Count(json.out, "\n"), 1u) << json.out;
    const nlohmann::json report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["schema"], 1);
    EXPECT_EQ(report["image"], image);
    const nlohmann::json& findings = report["findings"];
    EXPECT_EQ(report["damaged"], !findings.empty());
    std::string lines;
    // The text form is rebuilt from the JSON fields, so a finding missing from either form, or in
    // another order, shows as a difference.
    for (const auto& f : findings) {
      lines += image + ": file " + std::to_string(f["number"].get<int>()) + " (" + f["name"].get<std::string>() +
               "): " + f["damage"].get<std::string>() + "\n";
      // Slots count from 0, the numbers a user types from 1.
      EXPECT_EQ(f["number"].get<int>(), f["slot"].get<int>() + 1);
      EXPECT_EQ(f["paddedName"].get<std::string>().substr(0, f["name"].get<std::string>().size()), f["name"]);
    }
    lines += image + ": " + report["boot"].get<std::string>() + "\n";
    // With findings, the text form opens with a line that the JSON findings do not hold, so that
    // line is cut off first. Without findings the boot line is the whole text.
    EXPECT_EQ(lines, findings.empty() ? text.out.substr(text.out.find('\n') + 1) : text.out);
    EXPECT_EQ(report["bootable"], false);
  }
  // One line per image, in the order given.
  const auto both = Cli({"check", "--json", damaged, damaged});
  // The same image given twice must be reported twice, not merged.
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(Count(both.out, "\n"), 2u) << both.out;
}

// By default a damaged file is written and named; with --skip-damaged it is named but not written.
// The status is 1 in both cases, so a script must look for the file to tell them apart.
TEST(CliDamage, GetSaysHowAndWritesUnlessAskedNotTo) {
  TempDir dir;
  const std::string image = DamagedDisk(dir);
  auto r = Cli({"get", image, "LOOP", dir.file("loop.bin")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: " + image +
                       ": file 2 (LOOP) is damaged: chain loops back to track 4 sector 4 after 501 of 1500 bytes "
                       "(written anyway)\n");
  // The file has its full length although the chain gave 501 bytes before it looped.
  EXPECT_EQ(test::ReadFile(dir.file("loop.bin")).size(), 1500u);

  r = Cli({"get", "--skip-damaged", image, "SHORT", dir.file("short.bin")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: " + image +
                       ": file 3 (SHORT) is damaged: chain ends after 501 of 1500 bytes (not written)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("short.bin")));

  // A damaged file does not stop --all: the three damaged ones are each named, and the sound one
  // is still written.
  r = Cli({"get", "--all", "--skip-damaged", image, dir.file("all")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Count(r.err, " is damaged: "), 3u) << r.err;
  EXPECT_NE(r.err.find("file 4 (OUT) is damaged: chain leaves the disk at track 208 sector 1 after 501 of 1500 "
                       "bytes (not written)"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir.file("all/SOUND")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("all/LOOP")));

  r = Cli({"get", "--all", image, dir.file("every")});
  EXPECT_EQ(r.status, 1);
  for (const char* name : {"SOUND", "LOOP", "SHORT", "OUT"})
    EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("every/") + name))) << name;

  // A sound file alone: nothing said, status 0.
  r = Cli({"get", image, "SOUND", dir.file("sound.bin")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// A copy of a damaged file would look sound (zeros where the chain gave nothing): copy says so as
// get does and leaves it out unless asked for it.
TEST(CliDamage, CopySaysHowAndLeavesADamagedFileOutUnlessAsked) {
  TempDir dir;
  const std::string image = DamagedDisk(dir);
  const std::string dest = dir.file("dest.mgt");
  ASSERT_EQ(Cli({"new", dest}).status, 0);
  // Status 1 does not mean that nothing was copied: SOUND goes across although SHORT is refused,
  // as the listing of the target shows.
  auto r = Cli({"copy", image, "SOUND", "SHORT", dest});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: " + image +
                       ": file 3 (SHORT) is damaged: chain ends after 501 of 1500 bytes (not copied; --damaged "
                       "copies it with zeros where its data is missing)\n");
  r = Cli({"ls", dest});
  EXPECT_NE(r.out.find("SOUND"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("SHORT"), std::string::npos) << r.out;

  // Asking for the damaged file does not silence the report; the copy is made and the status is
  // still 1.
  r = Cli({"copy", "--damaged", image, "SHORT", dest});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: " + image +
                       ": file 3 (SHORT) is damaged: chain ends after 501 of 1500 bytes (copied anyway, with zeros "
                       "where its data is missing)\n");
  r = Cli({"ls", dest});
  EXPECT_NE(r.out.find("SHORT"), std::string::npos) << r.out;
}

// The DOS file itself damaged: the disk does not boot, whatever track 4 sector 1 holds.
TEST(CliDamage, ADiskWhoseDosFileIsDamagedIsNotBootable) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kSamDos);
  ScanDirectory(doc);
  // With the 9 bytes of header, 10,009 bytes at 510 a sector take 20 sectors, so a chain cut at
  // the fifth lacks most of the DOS.
  std::vector<std::uint8_t> dos(10'000, 0xC9);
  // The letters BOOT, the T with its top bit set, lie in the file's first sector, which the poke
  // below leaves alone. The disk must be refused for its broken chain, not for a missing mark.
  dos[247] = 'B', dos[248] = 'O', dos[249] = 'O', dos[250] = 'T' | 0x80;
  ASSERT_EQ(test::Verdict(MakeBootable(doc, dos, "samdos2", kWhen)), test::kDone);
  test::PokeLink(doc, {4, 5}, {0, 0});  // the chain ends after 5 of 20 sectors
  const std::string image = dir.file("boot.mgt");
  Save(doc, image);
  const auto r = Cli({"check", image});
  EXPECT_EQ(r.status, 1);
  // The text is matched up to "after", so the test does not depend on how the length is worded.
  EXPECT_NE(r.out.find(image + ": not bootable: the DOS file \"samdos2\" in slot 1 is damaged (chain ends after "),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("bootable: DOS in slot 1"), std::string::npos) << r.out;
}

TEST(CliDamage, ThePictureOfADamagedScreenIsWrittenAndTheDamageNamed) {
  TempDir dir;
  Document doc;
  // The stored image is read through OpenFileName and saved under another name as .mgt, so the
  // fixture itself stays as it is.
  doc.OpenFileName = test::FixturePath("screens.sad.gz");
  ASSERT_TRUE(LoadDiskImage(doc));
  const SectorAddress first = entry::FirstSector(entry::At(doc, 0));
  test::PokeLink(doc, first, first);
  Save(doc, dir.file("screens.mgt"));
  const auto r = Cli({"view", dir.file("screens.mgt"), "m1_sm1", "--png", dir.file("m1.png")});
  EXPECT_EQ(r.status, 1);
  // Unlike get, view adds no note in brackets about what was written; the message ends with the
  // byte counts.
  EXPECT_EQ(r.err, "platterkin-cli: " + dir.file("screens.mgt") +
                       ": file 1 (m1_sm1) is damaged: chain loops back to track 4 sector 1 after 501 of 6953 bytes\n");
  EXPECT_FALSE(test::ReadFile(dir.file("m1.png")).empty());
}

TEST(CliDamage, RandomBytesDoNotLookLikeASamDisk) {
  TempDir dir;
  std::vector<std::uint8_t> bytes(kImageSize);
  // A fixed seed gives the same noise on each run, since the standard lays down the numbers
  // mt19937 produces.
  std::mt19937 rng(7);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  bytes[232] = 0;  // not by chance B-DOS
  test::WriteFile(dir.file("noise.mgt"), bytes);

  auto r = Cli({"ls", dir.file("noise.mgt")});
  ASSERT_EQ(r.status, 0) << r.err;
  // The first line of the listing is cut off; the second is the status line and the third the
  // warning.
  const auto lines = r.out.substr(r.out.find('\n') + 1);
  const auto status = lines.substr(0, lines.find('\n'));
  EXPECT_TRUE(status.ends_with(" | 0.0 K free")) << status;
  // The warning starts after the status line's break and runs to the next one. With a status of 20
  // characters and the next break at 60, it starts at 21 and is 60 - 20 - 1 = 39 characters long.
  const auto warning = lines.substr(status.size() + 1, lines.find('\n', status.size() + 1) - status.size() - 1);
  EXPECT_TRUE(warning.starts_with("This does not look like a SAM disk: ")) << warning;

  r = Cli({"check", dir.file("noise.mgt")});
  EXPECT_EQ(r.status, 1);
  // check must give the very sentence ls gave, on its first line, behind the image's name.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), dir.file("noise.mgt") + ": " + warning);

  r = Cli({"ls", "--json", dir.file("noise.mgt")});
  // The raw JSON text is searched, which works as long as the warning holds no character that JSON
  // escapes.
  EXPECT_NE(r.out.find("\"warning\":\"" + warning + "\""), std::string::npos);
  // The counterpart: a real disk must have the field too, as null.
  r = Cli({"ls", "--json", test::FixturePath("screens.sad.gz")});
  EXPECT_NE(r.out.find("\"warning\":null"), std::string::npos);
}

TEST(CliDamage, PutExplainsTheMapsWhenTheStatusBarShowsRoom) {
  TempDir dir;
  // put writes to its image, so it gets a copy and the fixture stays unchanged. The bytes are
  // copied still compressed, and the name keeps its .gz.
  test::WriteFile(dir.file("ff.mgt.gz"), test::ReadFile(test::FixturePath("samdos-ff-name.mgt.gz")));
  test::WriteFile(dir.file("small.bin"), std::vector<std::uint8_t>(100, 1));
  // 100 bytes would fit in one sector, so a refusal here comes from the sector maps and not from
  // the file's size.
  const auto r = Cli({"put", dir.file("ff.mgt.gz"), dir.file("small.bin")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: " + dir.file("small.bin") +
                       ": Not enough free space on disk: the disk's sector maps mark 1540 sectors as used that no "
                       "file accounts for; run check\n");
  // The error sends the user to check, which must then name the same 1540 sectors.
  EXPECT_NE(Cli({"check", dir.file("ff.mgt.gz")}).out.find("sector map marks 1540 sectors off the chain"),
            std::string::npos);
}

TEST(CliNames, PutAndRenRefuseNamesTheDosCannotTellApart) {
  TempDir dir;
  ASSERT_EQ(Cli({"new", dir.file("d.mgt")}).status, 0);
  test::WriteFile(dir.file("Loader"), std::vector<std::uint8_t>(10, 1));
  // The second file lies in a directory of its own because some host file systems cannot hold
  // Loader and LOADER side by side.
  std::filesystem::create_directory(dir.file("sub"));
  test::WriteFile(dir.file("sub/LOADER"), std::vector<std::uint8_t>(10, 2));
  test::WriteFile(dir.file("a much longer name.bin"), std::vector<std::uint8_t>(10, 3));
  test::WriteFile(dir.file("caf\xC3\xA9"), std::vector<std::uint8_t>(10, 4));

  // One call with four files: the first is taken without a word, the second refused, and the other
  // two are still stored under changed names.
  auto r = Cli({"put", dir.file("d.mgt"), dir.file("Loader"), dir.file("sub/LOADER"), dir.file("a much longer name.bin"),
                dir.file("caf\xC3\xA9")});
  EXPECT_EQ(r.status, 1);
  // The messages follow the order of the arguments. The two UTF-8 bytes of the accented letter are
  // one character and become a single underscore.
  EXPECT_EQ(r.err,
            "platterkin-cli: " + dir.file("sub/LOADER") +
                ": There is a file named \"Loader\" already (file 1); the SAM does not tell names apart by letter case "
                "and would load only one of them.\n"
                "platterkin-cli: " +
                dir.file("a much longer name.bin") +
                ": shortened to \"a much lon\" (a SAM file name holds 10 characters)\n"
                "platterkin-cli: " +
                dir.file("caf\xC3\xA9") +
                ": stored as \"caf_\" (a SAM file name holds 10 characters: printable ASCII, \xC2\xA3 and \xC2\xA9; "
                "others become _)\n");
  r = Cli({"ls", dir.file("d.mgt")});
  // Loader, the shortened name and caf_ make three; the refused LOADER is not among them.
  EXPECT_NE(r.out.find("3 Files"), std::string::npos) << r.out;

  struct Case {
    const char* name;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"LOADER", 0, ""},  // its own name, recased
      {"caf_", 1, "There is a file named \"caf_\" already (file 3)"},
      {"   ", 1, "A file needs a name; blanks alone are no name."},
      {"x`y", 1, "The SAM shows \"`\" as \"\xC2\xA3\""},
      {"na\xC3\xAFve", 1, "The SAM cannot show \"\xC3\xAF\" (U+00EF) in a file name."},
      {"\xE2\x82\xAC", 1, "The SAM cannot show the character U+20AC in a file name."},
      {"\xC2\xA3" "5 \xC2\xA9", 0, ""},
  };
  // The cases rename file 1 one after the other, so their order matters: a refused name leaves the
  // one before it, and the last case sets the name read back below. An empty err is found in
  // whatever text there is, so for those cases the status alone decides.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r = Cli({"ren", dir.file("d.mgt"), "1", c.name});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  Document doc;
  doc.OpenFileName = dir.file("d.mgt");
  ASSERT_TRUE(LoadDiskImage(doc));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry::At(doc, 0) + entry::kFileName), 10), "\x60" "5 \x7F      ");
}

TEST(CliDates, TwoDigitYearsShowAndJsonGivesIso) {
  const auto r = Cli({"ls", "--json", test::FixturePath("screens.sad.gz")});
  ASSERT_EQ(r.status, 0);
  // Both forms of the date must stand side by side, once for each of twelve files.
  EXPECT_EQ(Count(r.out, "\"date\":\"31-10-2025 16:10\",\"dateIso\":\"2025-10-31T16:10\""), 12u) << r.out;
  const auto text = Cli({"ls", test::FixturePath("screens.sad.gz")});
  // The whole row is matched, columns and line break included. The 7.0K fits whole sectors: 6953
  // bytes and 9 of header need 14 sectors, and 14 times 512 is 7168 bytes.
  EXPECT_NE(text.out.find(" 1 m1_sm1     7.0K  SCREEN$ 31-10-2025 16:10 Mode 1 screen\n"), std::string::npos)
      << text.out;
}

}  // namespace
}  // namespace pk
