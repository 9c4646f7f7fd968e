#pragma once

// Each verb's command line declared once: the parser, the verb's --help, the tool's list of
// commands, the manual page and the shell completion are all made from the same declaration.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pk::cli {

// The parsed command line of one command: flags, options with values, and the rest in order.
// Options are keyed by their declared name ("--name", "-j").
struct Args {
  std::set<std::string> flags;
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;
  bool has(const std::string& flag) const { return flags.count(flag) != 0; }
};

// What a word stands for, so that completion offers the right things.
enum class Completes {
  Nothing,      // free text: a new name, a number
  Image,        // an image file (by the extensions of the table of image files)
  FileInImage,  // a file inside the image given as the first operand
  PcFile,       // any PC file or folder
  Png,          // a .png picture
  Choice,       // one of Option::choices
};

struct Option {
  std::string name;   // "--name", or a single letter after one dash ("-j")
  std::string letter;  // a one-letter form besides a long name ("-j" for "--jobs"), or empty
  std::string value;  // what the value is called in the help ("NAME"); empty for a flag
  std::string help;   // one paragraph, wrapped by the help text
  Completes completes = Completes::Nothing;
  std::vector<std::string> choices;  // the values Completes::Choice offers

  Option(std::string name, std::string value, std::string help, Completes completes = Completes::Nothing,
         std::vector<std::string> choices = {})
      : name(std::move(name)), value(std::move(value)), help(std::move(help)), completes(completes),
        choices(std::move(choices)) {}
  bool takesValue() const { return !value.empty(); }
};

struct Operand {
  std::string name;  // "IMAGE"
  Completes completes = Completes::Nothing;
  bool optional = false;
  bool repeats = false;

  Operand(std::string name, Completes completes = Completes::Nothing, bool optional = false, bool repeats = false)
      : name(std::move(name)), completes(completes), optional(optional), repeats(repeats) {}
};

// One form of a verb's command line.
struct Usage {
  std::string selector;  // the flag that selects this form ("--all"); empty for the plain form
  std::vector<Operand> operands;
  std::string summary;  // its line in the tool's list of commands; empty to leave it out
  // The options shown in the usage line; empty: every option (as "[OPTIONS]" when there are many).
  std::vector<std::string> shown;

  Usage(std::string selector, std::vector<Operand> operands, std::string summary, std::vector<std::string> shown = {})
      : selector(std::move(selector)), operands(std::move(operands)), summary(std::move(summary)),
        shown(std::move(shown)) {}
};

struct Command {
  std::string name;
  std::vector<Usage> usages;
  std::string description;     // running text after the usage lines, as lines ending in "\n"
  std::string optionsHeading;  // a line before the options ("What to write:"), or empty
  std::vector<Option> options;
  std::string notes;  // running text after the options
  std::function<int(const Args&)> run;

  const Option* find(std::string_view option) const;
  // The command's own help text, as --help prints it.
  std::string help() const;
  // The verb and its operands, as the tool's list of commands shows a form.
  std::string brief(const Usage& usage) const;
  // The usage line of a form, after "platterkin-cli ".
  std::string usageLine(const Usage& usage) const;
};

// The command's arguments by its declaration ("--help" and "-h" are always accepted). Ends the
// command (bad usage) on an option it does not take, naming the nearest one it does.
Args ParseArgs(const std::vector<std::string>& argv, const Command& command);

// The nearest of `known` to `typed` when it is close enough to be a slip of the keyboard, or
// empty.
std::string NearestOf(std::string_view typed, const std::vector<std::string>& known);

// Every verb, in the order of the tool's help.
const std::vector<Command>& Commands();
const Command* FindCommand(std::string_view name);
// The tool's own help text.
std::string ToolHelp();
// The whole tool on a command line (without the program's name); gives the exit status.
int RunTool(const std::vector<std::string>& args);

// Completion of the last of `words` (the words after the program's name, as the shell will pass
// them). Each record is "W" and a word to offer, or "F" and a pattern of PC file names to offer
// (an extended glob on the lower-case name; empty for any file).
std::vector<std::string> Complete(const std::vector<std::string>& words);
// The extended glob of image file names: "*.@(dsk|dsk.gz|mgt|...)".
std::string ImagePattern();

// The manual page of the tool in roff, from the same declarations.
std::string ManPage(std::string_view version);

}  // namespace pk::cli
