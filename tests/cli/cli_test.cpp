// Runs the built platterkin-cli as a process on temporary folders and checks what it prints and
// the files it leaves.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>

#include "image/imagefile.h"
#include "platform/fileerror.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/document.h"
#include "samfs/files.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::ReadFile;
using test::RunProcess;
using test::TempDir;
using test::WriteFile;

// PLATTERKIN_CLI is a macro from the build that names the program to run. The result carries the
// exit status and the two output streams separately. Tests whose command writes into the current
// folder pass the temporary folder as cwd, so the output lands where they can check it.
test::ProcessResult Cli(const std::vector<std::string>& args, const std::string& cwd = {}) {
  return RunProcess(PLATTERKIN_CLI, args, cwd);
}

// A path as JSON writes it (Windows paths hold backslashes).
std::string JsonPath(const std::string& path) {
  // Only backslashes are escaped, so C:\a becomes C:\\a. A path with a quote or a control
  // character would need more than this to match the tool's JSON.
  std::string out;
  for (char c : path) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

// What the system says of a missing file.
std::string NoSuchFile() {
#ifdef _WIN32
  // The text is taken from the system for the same error code, so the expectation does not depend
  // on how Windows words it.
  return FileError("open", "", std::error_code(ERROR_FILE_NOT_FOUND, std::system_category())).description();
#else
  return "No such file or directory.";
#endif
}

// The order is day, month, year, hour, minute: the listing shows this value as 05-03-2024 14:07
// and dateIso as 2024-03-05T14:07.
const LocalTime kWhen{5, 3, 2024, 14, 7};

// Pokes a listed entry with a name and a one-sector chain ending at (0,0), whose one content
// byte is the slot number so that the files differ.
void PokeFile(Document& doc, int slot, std::uint8_t type, std::string_view name, SectorAddress first) {
  // Entry and sector are cleared first, because the pokes below set only some of the bytes and
  // whatever an earlier file left there would otherwise show through.
  std::fill_n(test::EntryAt(doc, slot), entry::kSize, 0);
  std::fill_n(test::SectorAt(doc, first), kSectorSize, 0);
  test::PokeEntry(doc, slot, type, name);
  std::uint8_t data[entry::kFileHeaderSize + 1] = {};
  // The content starts right after the file header, which stays all zero here. Slot 3 thus
  // extracts as the single byte 3, which tells a test which entry a file on the PC came from.
  data[entry::kFileHeaderSize] = static_cast<std::uint8_t>(slot);
  test::PokeChain(doc, slot, std::vector<SectorAddress>{first}, data);
  // Both length fields must say 1 to agree with the one content byte; the rest of the entry's
  // length stays at the zero written above.
  WriteLE16(test::EntryAt(doc, slot) + entry::kZxLength, 1);
  WriteLE16(test::EntryAt(doc, slot) + entry::kLengthInPage, 1);
}

void Save(Document& doc, const std::string& path) {
  doc.ImageFileName = path;
  SaveDiskImage(doc);
}

// A path that is not valid UTF-8 (a surrogate, an overlong form) reaches the JSON as the
// Latin-1 reading of its bytes, so that every line stays valid JSON text.
// File names as arbitrary bytes are a POSIX matter: Windows names are UTF-16, which reach the tool
// as valid UTF-8 (its manifest asks for UTF-8).
#ifndef _WIN32
TEST(Cli, LsJsonImagePathIsAlwaysValidUtf8) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kSamDos);
  const std::pair<std::string, std::string> cases[] = {
      {"\xED\xA0\x80.dsk", "\xC3\xAD\xC2\xA0\\u0080.dsk"},  // surrogate U+D800 (the C1 control escaped)
      {"\xC0\xAF.dsk", "\xC3\x80\xC2\xAF.dsk"},             // overlong "/"
      {"caf\xC3\xA9.dsk", "caf\xC3\xA9.dsk"},               // valid: kept
  };
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(name);
    Save(doc, dir.file(name));
    const auto r = Cli({"ls", "--json", dir.file(name)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\"schema\":1,\"image\":\"" + dir.file(shown) + "\",", 0), 0u) << r.out;
  }
}
#endif

TEST(Cli, LsJsonGivesTheWholeListing) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kMasterDos, "GAMES");
  ScanDirectory(doc);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(1000, 1), "LOADER", kWhen)), test::kDone);
  // Slot 1: erased, name kept, so the directory goes on past it.
  entry::At(doc, 1)[entry::kFileName] = 'O';
  // Slot 2: a hidden ZX BASIC file with an accented name whose chain breaks after one of 3 sectors.
  std::uint8_t* e = entry::At(doc, 2);
  e[entry::kTypeByte] = 0x81;
  std::string_view name = "caf\xE9\"    ";
  std::copy(name.begin(), name.end(), e + entry::kFileName);
  WriteBE16(e + entry::kSectorCount, 3);
  e[entry::kFirstSector] = 70;
  e[entry::kFirstSector + 1] = 1;
  WriteLE16(e + entry::kZxLength, 300);
  WriteLE16(e + entry::kZxAutostartLine, 10);
  Save(doc, dir.file("games.dsk"));

  auto r = Cli({"ls", "--json", dir.file("games.dsk")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The disk's facts as fields, numbers as numbers, names without their padding (and with it).
  const std::string expected =
      "{\"schema\":1,\"image\":\"" + JsonPath(dir.file("games.dsk")) +
      "\",\"container\":\"DSK\",\"compressed\":false,\"format\":\"masterdos\",\"dosFormat\":1,"
      "\"diskName\":\"GAMES\",\"fileCount\":2,\"corruptedCount\":1,\"freeSectors\":1555,\"freeBytes\":796160,"
      "\"bootable\":false,\"boot\":\"not bootable: track 4 sector 1 holds no DOS (no \\\"BOOT\\\" signature)\","
      "\"status\":[\"MasterDOS format\",\"Disk name: GAMES     \",\"2 Files\",\"1 Corrupted files\",\"777.5 K free\"],"
      "\"warning\":null,\"files\":["
      "{\"slot\":0,\"number\":1,\"name\":\"LOADER\",\"paddedName\":\"LOADER    \",\"type\":\"Code\",\"typeByte\":19,"
      "\"size\":\"1.0K\",\"length\":1000,\"sectors\":2,\"details\":\"32768,1000\",\"date\":\"05-03-2024 14:07\","
      "\"dateIso\":\"2024-03-05T14:07\",\"broken\":false,\"damage\":null,\"protected\":false,\"hidden\":false,"
      "\"load\":32768,\"exec\":null,\"auto\":false},"
      "{\"slot\":2,\"number\":3,\"name\":\"caf\xC3\xA9\\\"\",\"paddedName\":\"caf\xC3\xA9\\\"    \",\"type\":\"ZX Basic\","
      "\"typeByte\":129,\"size\":\"1.5K\",\"length\":300,\"sectors\":3,\"details\":\"Autostart at line 10\","
      "\"date\":\"\",\"dateIso\":null,\"broken\":true,\"damage\":\"chain ends after 1 of 3 sectors\","
      "\"protected\":false,\"hidden\":true,\"auto\":false}"
      "]}\n";
  EXPECT_EQ(r.out, expected);

  // Several images give one line each; the text listing shows the same rows and summary.
  Save(doc, dir.file("copy.sad"));
  r = Cli({"ls", "--json", dir.file("games.dsk"), dir.file("copy.sad")});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
  EXPECT_NE(r.out.find("\"container\":\"SAD\""), std::string::npos);

  r = Cli({"ls", dir.file("games.dsk")});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, dir.file("games.dsk") +
                       "\n"
                       "MasterDOS format | Disk name: GAMES      | 2 Files | 1 Corrupted files | 777.5 K free\n"
                       "#   Name       Size Type     Date             Details\n"
                       "1   LOADER     1.0K Code     05-03-2024 14:07 32768,1000\n"
                       "3 ! caf\xC3\xA9\"      1.5K ZX Basic                  Autostart at line 10\n");
}

// What new and convert write, the tool reads back, whatever the name: the name chooses the layout
// the same way for writing and reading.
TEST(Cli, ImagesWrittenUnderAnyNameReadBack) {
  TempDir dir;
  const std::string source = dir.file("source.mgt.gz");
  ASSERT_EQ(Cli({"new", source, "--format", "masterdos", "--name", "SOURCE"}).status, 0);
  // The names cover an unknown extension, none at all, .gz with nothing telling before it, .gz
  // after an unknown extension, and a known extension that is not the last one.
  for (const char* name : {"blank.img", "plain", "out.gz", "x.img.gz", "x.dsk.bak"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Cli({"new", dir.file(std::string("new-") + name), "--format", "masterdos", "--name", "NEW"}).status, 0);
    // Without a new name, label prints the present one, with its padding removed. Reading it back
    // needs the directory to be found where the writer put it, so a wrong guess of the layout
    // would show here.
    auto r = Cli({"label", dir.file(std::string("new-") + name)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "NEW\n");
    ASSERT_EQ(Cli({"convert", source, dir.file(std::string("copy-") + name)}).status, 0);
    r = Cli({"label", dir.file(std::string("copy-") + name)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "SOURCE\n");
  }
}

TEST(Cli, SessionOfChangesKeepsEveryByte) {
  TempDir dir;
  const auto big = test::Pattern(600'000, 3);
  // With the 9-byte file header, 501 bytes fill the 510 data bytes of one sector exactly, an edge
  // for the chain code; the big file spans over a thousand sectors and the empty one has no
  // content at all.
  const auto small = test::Pattern(501, 4);
  const auto empty = std::vector<std::uint8_t>();
  WriteFile(dir.file("big.bin"), big);
  WriteFile(dir.file("small.code"), small);
  WriteFile(dir.file("empty"), empty);
  const std::string image = dir.file("work.dsk");

  ASSERT_EQ(Cli({"new", image, "--format", "masterdos", "--name", "GAMES"}).status, 0);
  auto r = Cli({"put", image, dir.file("big.bin"), dir.file("small.code"), dir.file("empty")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Blanks at both ends are dropped before the 10 characters are counted.
  ASSERT_EQ(Cli({"ren", image, "small.code", "  SMALL     "}).status, 0);
  // Files are numbered in the order they were put, so 3 is the empty one, and the listing below
  // must count 2 files.
  ASSERT_EQ(Cli({"rm", image, "3"}).status, 0);
  ASSERT_EQ(Cli({"label", image, "ARCADE"}).status, 0);

  r = Cli({"label", image});
  EXPECT_EQ(r.out, "ARCADE\n");
  r = Cli({"ls", image});
  EXPECT_NE(r.out.find("MasterDOS format | Disk name: ARCADE     | 2 Files | 0 Corrupted files"), std::string::npos)
      << r.out;

  ASSERT_EQ(Cli({"get", image, "big.bin", dir.file("big.out")}).status, 0);
  EXPECT_EQ(ReadFile(dir.file("big.out")), big);
  // With no destination the file is named after its disk name, here the new name SMALL and not
  // small.code.
  ASSERT_EQ(Cli({"get", image, "2"}, dir.path().string()).status, 0);  // into the current folder
  EXPECT_EQ(ReadFile(dir.file("SMALL")), small);
  // A dash sends the content to standard output, where each byte must arrive unchanged, line feeds
  // and zeros included.
  r = Cli({"get", image, "SMALL", "-"});
  EXPECT_EQ(std::vector<std::uint8_t>(r.out.begin(), r.out.end()), small);

  ASSERT_EQ(Cli({"convert", image, dir.file("work.sad")}).status, 0);
  auto dsk = ReadFile(image);
  auto sad = ReadFile(dir.file("work.sad"));
  // This has to stop the test on failure, since the loop below reads at offsets up to the full
  // size.
  ASSERT_EQ(sad.size(), static_cast<std::size_t>(kSadFileSize));
  // A .dsk alternates the two sides track by track, while a .sad has a 22-byte header, then all 80
  // tracks of side 0, then those of side 1. A track is 10 sectors of 512 bytes, 5120 in all, and a
  // side 409,600. For k = 3, side 1 of track 1, bytes from 15,360 in the .dsk must equal those
  // from 414,742 in the .sad.
  for (int k = 0; k < 160; ++k)
    ASSERT_TRUE(std::equal(dsk.begin() + k * 5120, dsk.begin() + (k + 1) * 5120,
                           sad.begin() + 22 + (k % 2) * 409'600 + (k / 2) * 5'120));
  ASSERT_EQ(Cli({"get", dir.file("work.sad"), "big.bin", dir.file("big2.out")}).status, 0);
  EXPECT_EQ(ReadFile(dir.file("big2.out")), big);
}

TEST(Cli, GetAllMakesSafeNamesInsideTheFolder) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kSamDos);
  // These names hold path separators, a control character, a duplicate and nothing but dots and
  // blanks. The third literal is split because \x01d would be read as one longer hex escape.
  const char* names[] = {"../x",
                         "a/b",
                         "c\x01"
                         "d",
                         "SAME",
                         "SAME",
                         "..",
                         "  .  "};
  for (int i = 0; i < 7; ++i) PokeFile(doc, i, 19, names[i], {4, static_cast<std::uint8_t>(i + 1)});
  Save(doc, dir.file("hostile.dsk"));
  const std::string out = dir.file("out");

  auto r = Cli({"get", "--all", dir.file("hostile.dsk"), out});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> made;
  for (auto& e : std::filesystem::directory_iterator(out)) made.push_back(e.path().filename().string());
  // The directory iterator gives no set order, so the names are sorted before they are compared.
  std::sort(made.begin(), made.end());
  // Separators and the control character become underscores. The last two names both come down to
  // "_", so the second gets the same _2 suffix as the second SAME, which makes "__2".
  EXPECT_EQ(made, (std::vector<std::string>{".._x", "SAME", "SAME_2", "_", "__2", "a_b", "c_d"}));
  // Nothing appeared beside the folder.
  std::vector<std::string> top;
  // If "../x" had been followed as a path, its file would be listed here next to the image.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) top.push_back(e.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"hostile.dsk", "out"}));
  // The first SAME is slot 3 and keeps the plain name; slot 4 gets the suffix.
  EXPECT_EQ(ReadFile(out + "/SAME_2"), std::vector<std::uint8_t>{4});

  // A second run refuses to replace anything, then --force replaces.
  WriteFile(out + "/SAME", {9, 9});
  r = Cli({"get", "--all", dir.file("hostile.dsk"), out});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--force"), std::string::npos);
  EXPECT_EQ(ReadFile(out + "/SAME"), (std::vector<std::uint8_t>{9, 9}));
  r = Cli({"get", "--all", "--force", dir.file("hostile.dsk"), out});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(out + "/SAME"), std::vector<std::uint8_t>{3});
}

#ifdef _WIN32
TEST(Cli, GetAllKeepsWindowsDevicesStreamsAndLetterCaseApart) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kSamDos);
  // Windows treats CON and nul.txt as devices, x:y as a stream of file x, and C:lost as a path on
  // drive C. It drops the trailing dot of "end." and usually takes Game and GAME for the same
  // file.
  const char* names[] = {"CON", "nul.txt", "x:y", "Game", "GAME", "end.", "C:lost"};
  for (int i = 0; i < 7; ++i) PokeFile(doc, i, 19, names[i], {4, static_cast<std::uint8_t>(i + 1)});
  Save(doc, dir.file("devices.dsk"));
  const std::string out = dir.file("out");

  auto r = Cli({"get", "--all", dir.file("devices.dsk"), out});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> made;
  for (auto& e : std::filesystem::directory_iterator(out)) made.push_back(e.path().filename().string());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"C_lost", "GAME_2", "Game", "_CON", "_nul.txt", "end._", "x_y"}));
  // The content bytes show that neither file overwrote the other: Game is slot 3 and GAME_2 slot
  // 4.
  EXPECT_EQ(ReadFile(out + "\\Game"), std::vector<std::uint8_t>{3});
  EXPECT_EQ(ReadFile(out + "\\GAME_2"), std::vector<std::uint8_t>{4});
  // A single file by name goes into the current folder, not to a drive's.
  r = Cli({"get", dir.file("devices.dsk"), "C:lost"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.file("C_lost")), std::vector<std::uint8_t>{6});
}
#endif

TEST(Cli, RefusalsAndErrorsGiveMessagesAndStatuses) {
  TempDir dir;
  WriteFile(dir.file("short.dsk"), std::vector<std::uint8_t>(1000));
  Document doc;
  test::NewImage(doc, kSamDos);
  Save(doc, dir.file("ok.dsk"));
  // An empty disk has 1560 free sectors of 510 data bytes, 795,600 in all. Less the 9-byte header
  // that leaves room for 795,591, so this file is one byte too long.
  WriteFile(dir.file("huge"), std::vector<std::uint8_t>(795'592));
  WriteFile(dir.file("tiny"), {1, 2, 3});

  // Status 1 means the command was understood but could not be carried out; 2 means the command
  // line itself was wrong.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // a part of standard error
  };
  const Case cases[] = {
      {{"ls", dir.file("short.dsk")}, 1,
       dir.file("short.dsk") + ": Invalid diskimage: a .dsk file holds 819,200 bytes, or is a CPC DSK file; this one"},
      {{"ls", dir.file("none.dsk")}, 1, dir.file("none.dsk") + ": " + NoSuchFile()},
      {{"get", dir.file("ok.dsk"), "NOPE"}, 1, "no file NOPE"},
      {{"put", dir.file("ok.dsk"), dir.file("missing")}, 1, NoSuchFile()},
      {{"ren", dir.file("ok.dsk"), "1", "ELEVEN CHARS"}, 2, "longer than 10"},
      {{"new", dir.file("ok.dsk")}, 1, "exists already"},
      {{"new", dir.file("x.dsk"), "--name", "N"}, 2, "SAM-DOS disk has no name"},
      {{"new", dir.file("x.dsk"), "--format", "cpm"}, 2, "unknown format"},
      {{"frobnicate"}, 2, "unknown command"},
      {{"ls"}, 2, "needs at least one IMAGE"},
      {{"ls", "--wide", dir.file("ok.dsk")}, 2, "unknown option --wide"},
  };
  // The cases share ok.dsk and run in order, so each refusal must leave it usable for the next and
  // for the put after the loop. Standard output must stay empty, with the message going to
  // standard error alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args.back() : ""));
    auto r = Cli(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }

  // A refused file is reported; the others still go in.
  auto r = Cli({"put", dir.file("ok.dsk"), dir.file("huge"), dir.file("tiny")});
  // One refused file is enough for status 1, even though tiny was stored, as the get below shows.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: " + dir.file("huge") + ": Not enough free space on disk\n");
  r = Cli({"get", dir.file("ok.dsk"), "tiny", "-"});
  EXPECT_EQ(r.out, std::string("\x01\x02\x03", 3));
}

TEST(Cli, PutIntoAFullDirectoryIsRefused) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kSamDos);
  // The directory has 80 entries, and each file gets a sector of its own. That uses only 80 of the
  // 1560 sectors, so the refusal can come only from the lack of a free entry.
  for (int slot = 0; slot < 80; ++slot)
    PokeFile(doc, slot, 19, "F" + std::to_string(slot), entry::MapSectorAddress(slot));
  Save(doc, dir.file("full.sad"));
  WriteFile(dir.file("one"), {1});
  auto before = ReadFile(dir.file("full.sad"));
  auto r = Cli({"put", dir.file("full.sad"), dir.file("one")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: " + dir.file("one") + ": Directory Full\n");
  // The image file must be the same to the byte after the refusal.
  EXPECT_EQ(ReadFile(dir.file("full.sad")), before);
}

// A whole file goes from one image to another, through the PC (get --with-header, put) or
// straight (copy), with its type, flags, addresses and date.
TEST(Cli, FilesTravelWholeBetweenImages) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kSamDos);
  ScanDirectory(doc);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(700, 3), "PROG", kWhen)), test::kDone);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(50, 4), "DATA", kWhen)), test::kDone);
  std::uint8_t* e = test::EntryAt(doc, 0);
  // 0x40 is the protected bit and 0x10 the SAM BASIC type. For BASIC the execution fields hold the
  // autostart: page 0 says there is one, and the offset is the line number.
  e[entry::kTypeByte] = 0x50;  // protected SAM BASIC, running from line 20
  e[entry::kExecPage] = 0;
  WriteLE16(e + entry::kExecOffset, 20);
  Save(doc, dir.file("src.dsk"));
  Document empty;
  test::NewImage(empty, kSamDos);
  Save(empty, dir.file("viapc.dsk"));
  Save(empty, dir.file("copied.dsk"));

  // With the header kept, the file goes to the current folder under its disk name plus .samfile,
  // and put below takes the type and autostart back from it.
  auto r = Cli({"get", "--with-header", dir.file("src.dsk"), "PROG"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(std::filesystem::exists(dir.file("PROG.samfile")));
  r = Cli({"put", dir.file("viapc.dsk"), dir.file("PROG.samfile")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Files can be given by number or by name in one command; the last argument is the image that
  // receives them.
  r = Cli({"copy", dir.file("src.dsk"), "1", "DATA", dir.file("copied.dsk")});
  ASSERT_EQ(r.status, 0) << r.err;

  const auto listing = [](const std::string& path) { return Cli({"ls", path}).out; };
  const std::string viaPc = listing(dir.file("viapc.dsk"));
  EXPECT_NE(viaPc.find("Autostart at line 20"), std::string::npos) << viaPc;
  const std::string copied = listing(dir.file("copied.dsk"));
  const std::string source = listing(dir.file("src.dsk"));
  // The same rows, under the other image's name.
  EXPECT_EQ(copied.substr(copied.find('\n')), source.substr(source.find('\n')));

  // A FILE that is not there copies nothing.
  const auto before = ReadFile(dir.file("copied.dsk"));
  // PROG does exist, so the unchanged image shows that the names are checked before the first file
  // is written.
  r = Cli({"copy", dir.file("src.dsk"), "PROG", "NOSUCH", dir.file("copied.dsk")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile(dir.file("copied.dsk")), before);
  r = Cli({"copy", dir.file("src.dsk"), "PROG"});
  EXPECT_EQ(r.status, 2) << r.err;
}

TEST(Cli, CheckReportsDamage) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kSamDos);
  ScanDirectory(doc);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(2000, 5), "GOOD", kWhen)), test::kDone);
  Save(doc, dir.file("good.dsk"));
  auto r = Cli({"check", dir.file("good.dsk")});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Not being bootable is reported but is no damage, so the status stays 0. Track 4 sector 1,
  // where a DOS would be, holds the start of GOOD.
  EXPECT_EQ(r.out, dir.file("good.dsk") + ": no damage found\n" + dir.file("good.dsk") +
                       ": not bootable: track 4 sector 1 holds no DOS (no \"BOOT\" signature)\n");

  // A second file whose map claims the first file's sectors and whose chain ends early.
  PokeFile(doc, 1, 19, "BAD", {4, 1});
  // PokeFile writes a chain of one sector; raising the count to 2 afterwards makes it end early.
  WriteBE16(entry::At(doc, 1) + entry::kSectorCount, 2);
  Save(doc, dir.file("bad.dsk"));
  r = Cli({"check", dir.file("bad.dsk")});
  EXPECT_EQ(r.status, 1);
  // The output is searched for each finding, so other lines and their order are left open.
  EXPECT_NE(r.out.find("file 2 (BAD): chain ends after 1 of 2 sectors"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("file 2 (BAD): sector map overlaps file 1"), std::string::npos) << r.out;
}

TEST(Cli, HelpAndVersion) {
  auto r = Cli({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* cmd : {"ls", "get", "put", "rm", "ren", "label", "new", "convert", "check", "view"}) {
    EXPECT_NE(r.out.find(std::string("  ") + cmd + " "), std::string::npos) << cmd;
    auto h = Cli({cmd, "--help"});
    EXPECT_EQ(h.status, 0);
    // The help of a command goes to standard output with status 0 and must begin with the usage
    // line for that very command.
    EXPECT_EQ(h.out.rfind(std::string("Usage: platterkin-cli ") + cmd, 0), 0u) << h.out;
  }
  r = Cli({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "platterkin-cli " PLATTERKIN_VERSION "\n");
  // Running with no arguments counts as a wrong command line, unlike a request for help.
  EXPECT_EQ(Cli({}).status, 2);
}

}  // namespace
}  // namespace pk
