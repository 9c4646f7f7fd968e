// The command line's own routines: parsing by a verb's declaration, and FILE arguments matched
// against listing rows.
#include <gtest/gtest.h>

#include "cli/cli.h"

namespace pk::cli {
namespace {

// What a call that may end the command gives: its value's text, or "status: message".
template <typename F>
std::string Outcome(F f) {
  try {
    return f();
  } catch (const Failure& failure) {
    return std::to_string(failure.status) + ": " + failure.what();
  }
}

Command Declared() {
  Option jobs("--jobs", "N", "workers");
  jobs.letter = "-j";
  return {"demo", {{"", {{"IMAGE", Completes::Image}}, "demo"}}, "", "",
          {{"--json", "", "as JSON"}, {"--name", "NAME", "a name"}, jobs}, "", nullptr};
}

std::string Parsed(const std::vector<std::string>& argv) {
  return Outcome([&] {
    const Args args = ParseArgs(argv, Declared());
    std::string text;
    for (const std::string& f : args.flags) text += f + " ";
    for (const auto& [k, v] : args.options) text += k + "=" + v + " ";
    for (const std::string& p : args.positional) text += "[" + p + "] ";
    return text;
  });
}

TEST(ParseArgs, TakesWhatTheVerbDeclares) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--json", "a"}, "--json [a] "},
      {{"--name", "X", "a"}, "--name=X [a] "},
      {{"--name=X Y", "a"}, "--name=X Y [a] "},
      {{"-j", "4", "a"}, "--jobs=4 [a] "},
      {{"-j4", "a"}, "--jobs=4 [a] "},
      {{"--jobs=3", "a"}, "--jobs=3 [a] "},
      {{"a", "--", "--json", "-j"}, "[a] [--json] [-j] "},
      {{"-h"}, "--help "},
      {{"--jsn", "a"}, "2: unknown option --jsn; did you mean --json?"},
      {{"--json=1"}, "2: option --json takes no value"},
      {{"--name"}, "2: option --name needs a value"},
      {{"-j"}, "2: option --jobs needs a value"},
      {{"-x"}, "2: unknown option -x (put -- before names that begin with -)"},
      // A value that is no number is the verb's to refuse; the letter form takes what follows it.
      {{"-jx"}, "--jobs=x "},
  };
  for (const auto& [argv, expected] : cases) EXPECT_EQ(Parsed(argv), expected) << argv.front();
}

TEST(NearestOf, NamesOnlyWhatIsCloseEnough) {
  const std::vector<std::string> verbs = {"ls", "get", "put", "copy", "convert", "check", "label"};
  EXPECT_EQ(NearestOf("lss", verbs), "ls");
  EXPECT_EQ(NearestOf("gte", verbs), "get");
  EXPECT_EQ(NearestOf("cpoy", verbs), "copy");
  EXPECT_EQ(NearestOf("chekc", verbs), "check");
  EXPECT_EQ(NearestOf("frobnicate", verbs), "");
  EXPECT_EQ(NearestOf("x", verbs), "");
}

ListingRow Row(int slot, std::string name) {
  ListingRow row;
  row.slot = slot;
  row.number = std::to_string(slot + 1);
  name.resize(10, ' ');
  row.name = name;
  return row;
}

TEST(FindRows, NamesAsTheDosComparesThemAndPatterns) {
  const std::vector<ListingRow> rows = {Row(0, "MusicBox.M"), Row(1, "MARY .M"), Row(2, "DUP"), Row(4, "dup"),
                                        Row(5, "12"),         Row(6, "a*b"),     Row(7, "\x60" "5")};
  auto find = [&](const std::string& file) {
    return Outcome([&] {
      std::string text;
      bool pattern = false;
      for (const int row : FindRows(rows, file, "d.mgt", &pattern)) text += rows[static_cast<std::size_t>(row)].number + " ";
      return text + (pattern ? "(pattern)" : "");
    });
  };
  const std::pair<std::string, std::string> cases[] = {
      {"1", "1 "},
      {"musicbox.m", "1 "},
      {"MARY .M", "2 "},
      {"mary .m  ", "2 "},
      {"MARY", "1: d.mgt: no file MARY"},
      {"*.M", "1 2 (pattern)"},
      {"m*", "1 2 (pattern)"},
      {"?ARY*", "2 (pattern)"},
      {"[a-m]usic*", "1 (pattern)"},
      {"[!m]*", "3 5 6 7 8 (pattern)"},
      {"x*", "1: d.mgt: no file matches x*"},
      // A name that is a number the listing does not show is a name.
      {"12", "6 "},
      // A name with a pattern's characters is that name first.
      {"a*b", "7 "},
      // The SAM's own pound sign, typed as the PC's.
      {"\xC2\xA3" "5", "8 "},
      // A damaged directory may hold a name twice: the name says too little, a pattern takes both.
      {"dup", "1: d.mgt: several files are named dup (numbers 3, 5); give the number"},
      {"du?", "3 5 (pattern)"},
  };
  for (const auto& [file, expected] : cases) EXPECT_EQ(find(file), expected) << file;
  EXPECT_EQ(Outcome([&] { return std::to_string(FindRow(rows, "m*", "d.mgt")); }),
            "1: d.mgt: 2 files match m* (numbers 1, 2); this command takes one");
  EXPECT_EQ(Outcome([&] { return std::to_string(FindRow(rows, "?usic*", "d.mgt")); }), "0");
}

}  // namespace
}  // namespace pk::cli
