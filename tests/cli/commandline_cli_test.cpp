// The tool's command line as a user meets it: help for every verb, slips of the keyboard, and the
// completion the shell asks the tool for.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/process.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::RunProcess;
using test::TempDir;
using test::WriteFile;

// Runs the tool with given words and compares its exit status, standard output and standard error
// with what a user should see. Completions asks for the completion records and cuts them apart at
// the NUL bytes; Verbs takes the command names out of those records. The first two tests loop over
// that list, so a verb the completion does not offer is not tried there. The last two work through
// tables: misspelt commands and options, then what is offered at each place of a command line,
// against an image built in a temporary directory.
test::ProcessResult Cli(const std::vector<std::string>& args, const std::string& cwd = {}) {
  return RunProcess(PLATTERKIN_CLI, args, cwd);
}

// The records --complete prints, each ended by a NUL byte.
std::vector<std::string> Completions(std::vector<std::string> words, const std::string& cwd = {}) {
  // The flag goes in front, and the caller's words follow as typed. The last word is the one being
  // completed; an empty last word asks for whatever that place takes.
  words.insert(words.begin(), "--complete");
  const test::ProcessResult r = Cli(words, cwd);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> records;
  std::size_t at = 0;
  // For "Wls", NUL, "Wget", NUL the first end is 3 and at moves to 4; the second end is 8 and at
  // becomes 9, the size, which ends the loop.
  while (at < r.out.size()) {
    const std::size_t end = r.out.find('\0', at);
    EXPECT_NE(end, std::string::npos) << "a record without its NUL: " << r.out.substr(at);
    // EXPECT_NE records the failure but does not return. Without this break npos + 1 would wrap to
    // 0, and the loop would start again at the first record without end.
    if (end == std::string::npos) break;
    records.push_back(r.out.substr(at, end - at));
    at = end + 1;
  }
  return records;
}

// No records give an empty string, which the completion table below uses for a place where nothing
// is offered.
std::string Joined(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& r : records) text += (text.empty() ? "" : " ") + r;
  return text;
}

std::vector<std::string> Verbs() {
  std::vector<std::string> verbs;
  for (const std::string& record : Completions({""})) {
    // A record starts with its kind: W stands before a word to offer, so "Wls" gives "ls", while
    // "W--help" is an option. "help" is left out because "help help" gives the tool's own help,
    // not a page for one verb.
    if (record.starts_with("W") && !record.starts_with("W-") && record != "Whelp") verbs.push_back(record.substr(1));
  }
  return verbs;
}

TEST(CliCommandLine, EveryVerbIsCompletedAndHasItsHelp) {
  const std::vector<std::string> verbs = Verbs();
  // The loops over Verbs() would pass on an empty list, so the names the tool must have are spelt
  // out here.
  for (const char* verb : {"ls", "get", "put", "copy", "set", "rm", "ren", "label", "new", "boot", "convert", "check",
                           "fdread", "fdwrite", "view"})
    EXPECT_NE(std::ranges::find(verbs, verb), verbs.end()) << verb << " not among " << Joined(verbs);
  const std::string toolHelp = Cli({"--help"}).out;
  EXPECT_EQ(Cli({"help"}).out, toolHelp);
  EXPECT_EQ(Cli({"help", "help"}).out, toolHelp);
  for (const std::string& verb : verbs) {
    SCOPED_TRACE(verb);
    // The line break, indent and closing blank tie the match to a line that begins with this verb;
    // a mention within a sentence does not count.
    EXPECT_NE(toolHelp.find("\n  " + verb + " "), std::string::npos) << toolHelp;
    const test::ProcessResult help = Cli({verb, "--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    // rfind with position 0 looks at the very start alone: 0 if the text begins so, npos
    // otherwise.
    EXPECT_EQ(help.out.rfind("Usage: platterkin-cli " + verb, 0), 0u) << help.out;
    const test::ProcessResult byHelp = Cli({"help", verb});
    EXPECT_EQ(byHelp.status, 0) << byHelp.err;
    EXPECT_EQ(byHelp.out, help.out);
  }
}

// Whatever the completion offers after a verb, the verb's parser takes: no offered option ends in
// "unknown option" (exit status 2).
TEST(CliCommandLine, EveryOfferedOptionIsTaken) {
  for (const std::string& verb : Verbs()) {
    const std::vector<std::string> options = Completions({verb, "--"});
    EXPECT_FALSE(options.empty()) << verb;
    for (const std::string& record : options) {
      SCOPED_TRACE(verb + " " + record);
      // ASSERT leaves the test, since cutting the first character off another kind of record would
      // not give an option.
      ASSERT_TRUE(record.starts_with("W--")) << record;
      const std::string option = record.substr(1);
      // A valued option's value: what the completion offers for it, or any word.
      std::vector<std::string> args = {verb, option};
      const std::vector<std::string> values = Completions({verb, option, ""});
      // An option that wants a value but has nothing offered for it shows itself by the tool's
      // error when it stands alone. That second run is made just when the completion gave no
      // records.
      const bool valued = !values.empty() || Cli({verb, option}).err.find("needs a value") != std::string::npos;
      if (valued) {
        const auto word = std::ranges::find_if(values, [](const std::string& v) { return v.starts_with("W"); });
        // An F record is a file pattern and no value, so without a W record a made-up word serves.
        args.push_back(word != values.end() ? word->substr(1) : "x");
      }
      // No image is named, yet --help should end the run with 0. An option the parser refuses
      // would end it with 2.
      args.push_back("--help");
      const test::ProcessResult r = Cli(args);
      EXPECT_EQ(r.status, 0) << r.err;
    }
  }
}

// Usage errors end with status 2 and leave standard output empty. A nearest name is suggested when
// one is close, so "frobnicate" gets none, and the hint names the verb's own help once the verb is
// known.
TEST(CliCommandLine, SlipsOfTheKeyboardAreNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"lss"}, "platterkin-cli: unknown command 'lss'; did you mean ls?\nTry 'platterkin-cli --help'.\n"},
      {{"conver", "a", "b"}, "platterkin-cli: unknown command 'conver'; did you mean convert?\n"
                             "Try 'platterkin-cli --help'.\n"},
      {{"frobnicate"}, "platterkin-cli: unknown command 'frobnicate'\nTry 'platterkin-cli --help'.\n"},
      {{"help", "gte"}, "platterkin-cli: unknown command 'gte'; did you mean get?\nTry 'platterkin-cli --help'.\n"},
      {{"ls", "--jsno", "a.dsk"},
       "platterkin-cli: unknown option --jsno; did you mean --json?\nTry 'platterkin-cli ls --help'.\n"},
      {{"get", "--force=yes", "a.dsk", "1"},
       "platterkin-cli: option --force takes no value\nTry 'platterkin-cli get --help'.\n"},
  };
  for (const Case& c : cases) {
    const test::ProcessResult r = Cli(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

TEST(CliCommandLine, CompletesWhatEachPlaceTakes) {
  TempDir dir;
  const std::string image = dir.file("disk.mgt");
  ASSERT_EQ(Cli({"new", image}).status, 0);
  WriteFile(dir.file("pc"), {1, 2, 3});
  // Two names begin with m in different letter case, and one holds a blank, which must stay within
  // a single record.
  for (const char* name : {"MusicBox.M", "mary .m", "Other"}) {
    const test::ProcessResult r = Cli({"put", "--name", name, image, dir.file("pc")});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // The cases compare just the start of the image pattern; its extensions are checked apart, at
  // the end of the test.
  const std::string images = "F*.@(";
  struct Case {
    std::vector<std::string> words;
    std::string offered;  // records, sorted, joined by blanks; "IMAGES" stands for the image pattern
  };
  const Case cases[] = {
      {{"con"}, "Wconvert"},
      {{"he"}, "Whelp"},
      {{"help", "fd"}, "Wfdread Wfdwrite"},
      {{"ls", ""}, "IMAGES"},
      // Names without their padding, letter case aside.
      {{"get", image, "m"}, "WMusicBox.M Wmary .m"},
      {{"get", image, "MU"}, "WMusicBox.M"},
      {{"get", image, "1", ""}, "F"},
      {{"get", "--all", image, ""}, "F"},
      {{"rm", image, "Other", "m"}, "WMusicBox.M Wmary .m"},
      {{"ren", image, "o"}, "WOther"},
      {{"ren", image, "Other", ""}, ""},
      {{"view", image, "O"}, "WOther"},
      {{"view", "--png", ""}, "F*.png"},
      {{"set", image, "o"}, "WOther"},
      {{"set", "--type", "S"}, "WSCREEN$ WSTRING-ARRAY"},
      {{"set", "--mode", ""}, "W1 W2 W3 W4"},
      {{"set", "--name", "x", image, "O"}, "WOther"},
      {{"new", "--format", ""}, "Wbdos Wmasterdos Wsamdos"},
      // At least one FILE, then more or the destination.
      {{"copy", image, "O"}, "WOther"},
      {{"copy", image, "Other", "M"}, "IMAGES WMusicBox.M Wmary .m"},
      {{"put", image, ""}, "F"},
      {{"boot", image, ""}, "F"},
      {{"ls", "--js"}, "W--json"},
      {{"get", "--all", "--"}, "W--force W--help W--skip-damaged W--with-header"},
      {{"get", dir.file("missing.dsk"), ""}, ""},
      {{"nosuchverb", ""}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> records = Completions(c.words);
    for (std::string& r : records)
      if (r.starts_with(images)) r = "IMAGES";
    // The tool's order does not matter here. Sorting goes by byte value, capitals first, so the
    // table has WMusicBox.M before Wmary .m.
    std::ranges::sort(records);
    std::string words;
    for (const std::string& w : c.words) words += " '" + w + "'";
    EXPECT_EQ(Joined(records), c.offered) << words;
  }
  // The pattern of image files holds every extension the tool reads.
  const std::vector<std::string> pattern = Completions({"ls", ""});
  ASSERT_EQ(pattern.size(), 1u);
  // The cut takes "F*.@(" off, and the bar put in front lets the first extension match like those
  // after it: "dsk|mgt|" becomes "|dsk|mgt|".
  for (const char* extension : {"|dsk|", "|mgt|", "|sad|", "mgt.gz", "dsk.gz", "sad.gz"})
    EXPECT_NE(("|" + pattern[0].substr(images.size())).find(extension), std::string::npos) << pattern[0];
}

}  // namespace
}  // namespace pk
