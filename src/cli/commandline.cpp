/*
 * Turns the words of the command line into a run of one command, and builds the help, the shell
 * completions and the manual page that describe the commands. All of this is driven by the list
 * that Commands() gives, so an option added there is parsed, documented and completed without a
 * change here. RunTool answers completion, help and version requests itself; otherwise it finds
 * the command, has ParseArgs sort the remaining words, and calls the command's run function, both
 * inside RunGuarded. Options are filed under their long names, whichever spelling was typed.
 */
#include "cli/commandline.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "cli/cli.h"
#include "image/imagefile.h"
#include "samfs/text.h"

#ifndef PLATTERKIN_VERSION
// Stands in when the build defines no version. It must be a string literal, because RunTool joins
// it to its neighbours at compile time.
#define PLATTERKIN_VERSION "0.0.0"
#endif

namespace pk::cli {

// --- The declaration --------------------------------------------------------------------------

const Option* Command::find(std::string_view option) const {
  // A letter is stored with its dash, as "-j". The test for an empty letter keeps an empty search
  // word from matching an option that has none. The pointer returned leads into this command's own
  // options and lasts only as long as they do.
  for (const Option& o : options)
    if (o.name == option || (!o.letter.empty() && o.letter == option)) return &o;
  return nullptr;
}

namespace {

// The help's lines stay within this many columns.
constexpr std::size_t kHelpWidth = 100;
// Where the summaries start in the tool's list of commands.
constexpr std::size_t kBriefWidth = 30;
// The furthest the options' descriptions start.
constexpr std::size_t kMostOptionColumn = 26;

// The dots go inside the brackets, so an optional operand that repeats reads "[FILE...]".
std::string OperandText(const Operand& operand) {
  std::string text = operand.name + (operand.repeats ? "..." : "");
  return operand.optional ? "[" + text + "]" : text;
}

std::string ValueText(const Option& option) {
  return option.value;
}

// "-j, --jobs N": the option as its help line starts.
std::string LeftText(const Option& option) {
  return (option.letter.empty() ? "" : option.letter + ", ") + option.name +
         (option.takesValue() ? " " + ValueText(option) : "");
}

// `text` broken into lines of at most `width` characters at blanks.
std::vector<std::string> Wrap(std::string_view text, std::size_t width) {
  // Runs of blanks collapse into one, and an empty text gives no lines at all. A word longer than
  // `width` is not split: it gets a line of its own that runs over.
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    // With no blank left, find returns npos, the largest value there is, and min turns that into
    // the end of the text.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    // The 1 is the blank that would join the word to the line. At width 10, "abcd" and "efghi"
    // make 4 + 1 + 5 = 10 and stay together; one more letter starts a new line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

namespace {
// The option that selects a form, with its value when it takes one ("--to KIND").
std::string SelectorText(const Command& command, const Usage& usage) {
  // A selector that names no option of the command is shown bare, without a value.
  const Option* option = command.find(usage.selector);
  return usage.selector + (option && option->takesValue() ? " " + ValueText(*option) : "");
}
}  // namespace

// The short form for the tool's list of commands: of the options it shows only the one that
// selects the form.
std::string Command::brief(const Usage& usage) const {
  std::string text = name;
  if (!usage.selector.empty()) text += " " + SelectorText(*this, usage);
  for (const Operand& operand : usage.operands) text += " " + OperandText(operand);
  return text;
}

// The selector stands first and without brackets, since this form needs it, and is then skipped
// among the options. `usage.shown` limits the others to those it names; when it is empty, all of
// them belong to the form.
std::string Command::usageLine(const Usage& usage) const {
  std::string text = name;
  if (!usage.selector.empty()) text += " " + SelectorText(*this, usage);
  std::vector<const Option*> shown;
  for (const Option& option : options) {
    if (option.name == usage.selector) continue;
    if (usage.shown.empty() || std::find(usage.shown.begin(), usage.shown.end(), option.name) != usage.shown.end())
      shown.push_back(&option);
  }
  // A form that names its options lists them however many there are. Otherwise five or more shrink
  // to one word: set has ten, so its line reads "set [OPTIONS] IMAGE FILE".
  if (usage.shown.empty() && shown.size() > 4) {
    text += " [OPTIONS]";
  } else {
    for (const Option* option : shown)
      text += " [" + (option->letter.empty() ? option->name : option->letter) +
              (option->takesValue() ? " " + ValueText(*option) : "") + "]";
  }
  for (const Operand& operand : usage.operands) text += " " + OperandText(operand);
  return text;
}

std::string Command::help() const {
  std::string text;
  for (std::size_t i = 0; i < usages.size(); ++i)
    text += (i == 0 ? "Usage: platterkin-cli " : "       platterkin-cli ") + usageLine(usages[i]) + "\n";
  text += description;
  if (!optionsHeading.empty()) text += optionsHeading + "\n";
  // The descriptions line up after the options, unless one option is so long that it would push
  // them all far right: that one's description starts on the next line.
  std::size_t column = 0;
  for (const Option& option : options) {
    // The 4 is two blanks of indent and two before the description: "-j, --jobs N" has 12
    // characters and asks for column 16.
    const std::size_t width = LeftText(option).size() + 4;
    if (width <= kMostOptionColumn) column = std::max(column, width);
  }
  for (const Option& option : options) {
    std::string left = "  " + LeftText(option);
    std::vector<std::string> lines = Wrap(option.help, kHelpWidth - column);
    // `left` already holds the indent, so only the two blanks after it are added here. Once it is
    // cleared, the description's first line is padded with blanks alone.
    if (left.size() + 2 > column) {
      text += left + "\n";
      left.clear();
    }
    // At least one pass is made, because an option without a description still has to print its
    // name.
    for (std::size_t i = 0; i < std::max<std::size_t>(lines.size(), 1); ++i) {
      std::string line = i == 0 ? left : "";
      // This pads and does not cut: a `left` that was kept is at least two characters shorter than
      // the column.
      line.resize(column, ' ');
      if (i < lines.size()) line += lines[i];
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += line + "\n";
    }
  }
  text += notes;
  return text;
}

// --- Parsing ----------------------------------------------------------------------------------

namespace {

// The edit distance of two words (insertions, deletions, changes and swaps of neighbours).
std::size_t Distance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i letters of `a` and the first j of `b`. Row 0 and
  // column 0 are the cost of inserting or deleting everything, and each later cell needs the ones
  // above and to the left of it.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // Two swapped neighbours count as one slip instead of two changes, so "veiw" is 1 away from
      // "view".
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

// Returns an empty string when nothing is close enough. Of words equally close the first in
// `known` wins, since a later one must be strictly nearer.
std::string NearestOf(std::string_view typed, const std::vector<std::string>& known) {
  // Long words forgive more slips; a word made mostly of slips is no slip.
  const std::size_t most = typed.size() <= 3 ? 1 : 2;
  std::string best;
  // One beyond the limit, so that a word exactly `most` away still qualifies.
  std::size_t bestDistance = most + 1;
  for (const std::string& word : known) {
    const std::size_t distance = Distance(typed, word);
    // The second test turns down a match in which as many letters differ as the word has: "abls"
    // is 2 away from "ls", which has only 2 letters, so "ls" is not suggested.
    if (distance < bestDistance && distance < word.size()) {
      best = word;
      bestDistance = distance;
    }
  }
  return best;
}

namespace {

// `name` is the part before any "=", so a value does not add to the distance: "--typ=CODE" is
// compared as "--typ". The message still quotes the word as typed.
[[noreturn]] void UnknownOption(const std::string& typed, const Command& command, const std::string& name) {
  std::vector<std::string> known;
  for (const Option& option : command.options) known.push_back(option.name);
  const std::string nearest = NearestOf(name, known);
  BadUsage("unknown option " + typed + (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
}

}  // namespace

// Options may stand before, between or after the operands. One that takes a value and is given
// twice keeps the last value. The number of operands is not checked here; that is left to the
// command's run function.
Args ParseArgs(const std::vector<std::string>& argv, const Command& command) {
  Args args;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--") {
      args.positional.insert(args.positional.end(), argv.begin() + static_cast<long>(i) + 1, argv.end());
      break;
    }
    // Taken before the lookup in the command's options, so no command has to declare it. Parsing
    // goes on afterwards, so a wrong option later on the line is still reported.
    if (a == "-h" || a == "--help") {
      args.flags.insert("--help");
      continue;
    }
    if (a.size() > 2 && a.starts_with("--")) {
      const auto eq = a.find('=');
      // Without a "=", `eq` is npos, and substr then gives the whole word.
      const std::string name = a.substr(0, eq);
      const Option* option = command.find(name);
      if (!option) UnknownOption(a, command, name);
      if (option->takesValue()) {
        if (eq != std::string::npos) {
          args.options[name] = a.substr(eq + 1);
        } else if (i + 1 < argv.size()) {
          // The next word is taken whatever it looks like, even if it begins with a dash; this is
          // what lets "--png -" mean standard output.
          args.options[name] = argv[++i];
        } else {
          BadUsage("option " + name + " needs a value");
        }
      } else {
        if (eq != std::string::npos) BadUsage("option " + name + " takes no value");
        args.flags.insert(name);
      }
      continue;
    }
    // A lone "-" is too short to be an option and ends up among the operands.
    if (a.size() > 1 && a[0] == '-') {
      // A one-letter option: "-j 4" or "-j4".
      const std::string letter = a.substr(0, 2);
      const Option* option = command.find(letter);
      if (option && option->letter != letter && option->name != letter) option = nullptr;
      // Values and flags are filed under the long name, so the commands need to ask for only one
      // spelling.
      const std::string name = option ? option->name : std::string();
      if (option && option->takesValue()) {
        if (a.size() > 2) {
          args.options[name] = a.substr(2);
        } else if (i + 1 < argv.size()) {
          args.options[name] = argv[++i];
        } else {
          BadUsage("option " + name + " needs a value");
        }
        continue;
      }
      // Letters cannot be run together: a word such as "-ab" is turned down even if -a and -b are
      // both flags.
      if (option && a.size() == 2) {
        args.flags.insert(name);
        continue;
      }
      BadUsage("unknown option " + a + " (put -- before names that begin with -)");
    }
    args.positional.push_back(a);
  }
  return args;
}

// --- The tool ---------------------------------------------------------------------------------

namespace {

std::string ToolUsage() {
  return "platterkin-cli COMMAND [OPTIONS] ARGUMENTS...";
}

std::string ToolDescription() {
  return "Lists, extracts, adds, deletes and renames the files of SAM Coupe disk images (" + ReadableImagesText() +
         "); reads and writes whole SAM floppies.\n";
}

std::string ToolNotes() {
  return "FILE is a file's number as the listing shows it, or its name, letter case and the blanks\n"
         "that pad it aside, as the SAM compares names. For get, rm and copy a pattern with * ? or\n"
         "[...] (quoted from the shell) selects every file whose name it matches; one that matches\n"
         "nothing is an error.\n"
         "Run 'platterkin-cli COMMAND --help' or 'platterkin-cli help COMMAND' for the details of a\n"
         "command.\n";
}

constexpr const char* kExitStatus = "0 done, 1 refused or damaged, 2 bad usage.";

std::vector<std::string> VerbNames() {
  std::vector<std::string> names;
  for (const Command& c : Commands()) names.push_back(c.name);
  return names;
}

// Returns the exit status itself, because RunTool calls it outside RunGuarded.
int UnknownCommand(const std::string& typed) {
  const std::string nearest = NearestOf(typed, VerbNames());
  ReportLine("unknown command '" + typed + "'" + (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
  std::cerr << "Try 'platterkin-cli --help'.\n";
  return kExitUsage;
}

}  // namespace

// The pointer is used after the loop has ended, so Commands() has to give access to one lasting
// list and not to a temporary copy.
const Command* FindCommand(std::string_view name) {
  for (const Command& c : Commands())
    if (c.name == name) return &c;
  return nullptr;
}

std::string ToolHelp() {
  std::string text = "Usage: " + ToolUsage() + "\n" + ToolDescription() + "\nCommands:\n";
  for (const Command& c : Commands()) {
    for (const Usage& usage : c.usages) {
      // A form without a summary is left out of this list but keeps its usage line in the
      // command's own help, as the --png form of view does.
      if (usage.summary.empty()) continue;
      std::string line = "  " + c.brief(usage);
      // Summaries start after 32 characters: two of indent and kBriefWidth. A line that already
      // has 32 or more gets two blanks instead, and its summary starts further right.
      line += line.size() < 2 + kBriefWidth ? std::string(2 + kBriefWidth - line.size(), ' ') : "  ";
      text += line + usage.summary + "\n";
    }
  }
  text += "\n" + ToolNotes() + "Exit status: " + kExitStatus + "\n";
  return text;
}

int RunTool(const std::vector<std::string>& args) {
  if (args.empty()) {
    // Giving no command is a usage error, so the help goes to standard error and standard output
    // stays empty, unlike when help is asked for.
    std::fputs(ToolHelp().c_str(), stderr);
    return kExitUsage;
  }
  // The words after --complete are the command line so far, the last being the one to complete.
  // Each record ends in a zero byte, so a blank inside a file name does not split it.
  if (args[0] == "--complete") {
    std::string out;
    for (const std::string& record : Complete({args.begin() + 1, args.end()})) out += record + '\0';
    Out(out);
    return kExitOk;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    // Only the word "help" looks at a command name after it. "help" alone, "help help" and
    // "--help" with anything after it show the tool's own help.
    if (args.size() > 1 && args[0] == "help" && args[1] != "help") {
      const Command* command = FindCommand(args[1]);
      if (!command) return UnknownCommand(args[1]);
      Out(command->help());
      return kExitOk;
    }
    Out(ToolHelp());
    return kExitOk;
  }
  if (args[0] == "--version") {
    Out("platterkin-cli " PLATTERKIN_VERSION "\n");
    return kExitOk;
  }
  const Command* command = FindCommand(args[0]);
  if (!command) return UnknownCommand(args[0]);
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // Parsing runs inside the guard too, so a usage error raised in ParseArgs takes the same way out
  // as one raised by the command.
  return RunGuarded(command->name, [&] {
    const Args parsed = ParseArgs(rest, *command);
    // Looked at before the command runs, so "rm --help" needs no operands and opens no image.
    if (parsed.has("--help")) {
      Out(command->help());
      return kExitOk;
    }
    return command->run(parsed);
  });
}

// --- Completion -------------------------------------------------------------------------------

std::string ImagePattern() {
  // The result is an extended shell pattern: the extensions .abc and .xyz give "*.@(abc|xyz)",
  // with the gzip form of each after it. Bash reads the @(...) part only with extglob on.
  std::vector<std::string> extensions;
  auto add = [&](std::string extension) {
    // Container kinds may share an extension; it goes in once, at the place where it was first
    // met.
    if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
      extensions.push_back(std::move(extension));
  };
  for (const ContainerKind& kind : Containers()) {
    std::string extension(kind.extension);
    if (extension.starts_with('.')) extension.erase(0, 1);
    add(extension);
    add(extension + std::string(kGzipExtension));
  }
  std::string pattern = "*.@(";
  for (std::size_t i = 0; i < extensions.size(); ++i) pattern += (i ? "|" : "") + extensions[i];
  return pattern + ")";
}

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // std::tolower is undefined for negative values other than EOF, and bytes above 127 are negative
  // where char is signed, hence the cast.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Each completion record starts with a letter that tells its sort: W before a word to offer as it
// stands, F before a pattern for file names on the PC, where nothing after the F sets no pattern.
void OfferWords(std::vector<std::string>& out, const std::vector<std::string>& words, const std::string& prefix) {
  for (const std::string& word : words)
    if (word.starts_with(prefix)) out.push_back("W" + word);
}

// The names of the files in the image, as typed on a command line, that begin with `prefix`
// (letter case aside, as names are matched). An image that cannot be read offers nothing.
void OfferNames(std::vector<std::string>& out, const std::string& image, const std::string& prefix) {
  if (image.empty()) return;
  try {
    Document doc;
    const std::vector<ListingRow> rows = OpenImage(doc, image);
    const std::string lowerPrefix = Lower(prefix);
    for (const ListingRow& row : rows) {
      std::string name = row.name;
      while (!name.empty() && name.back() == ' ') name.pop_back();
      // Converted after the padding is gone, so that the name and the typed prefix are compared in
      // the same encoding.
      name = Latin1ToUtf8(name);
      if (!name.empty() && Lower(name).starts_with(lowerPrefix)) out.push_back("W" + name);
    }
  } catch (const std::exception&) {
  }
}

// `option` matters only for Choice, whose words it holds. Operands pass null, so an operand
// declared as Choice offers nothing.
void Offer(std::vector<std::string>& out, Completes completes, const Option* option, const std::string& image,
           const std::string& current) {
  switch (completes) {
    case Completes::Nothing:
      break;
    case Completes::Image:
      out.push_back("F" + ImagePattern());
      break;
    case Completes::FileInImage:
      OfferNames(out, image, current);
      break;
    case Completes::PcFile:
      out.push_back("F");
      break;
    case Completes::Png:
      out.push_back("F*.png");
      break;
    case Completes::Choice:
      if (option) OfferWords(out, option->choices, current);
      break;
  }
}

}  // namespace

// The last word is the one being completed and may be empty. The words before it are read much as
// ParseArgs reads them, but nothing is reported: a half-typed line may hold an unknown option,
// which is just skipped.
std::vector<std::string> Complete(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  if (words.empty()) return out;
  const std::string& current = words.back();
  if (words.size() == 1) {
    std::vector<std::string> verbs = VerbNames();
    verbs.insert(verbs.end(), {"help", "--help", "--version"});
    OfferWords(out, verbs, current);
    return out;
  }
  if (words[0] == "help") {
    if (words.size() == 2) OfferWords(out, VerbNames(), current);
    return out;
  }
  const Command* command = FindCommand(words[0]);
  if (!command) return out;

  // What comes before the current word: the options given, and the operands.
  std::vector<std::string> operands;
  std::set<std::string> given;
  bool dashes = false;
  const Option* valueOf = nullptr;  // the option whose value the current word is
  // The bound leaves out the current word, which is not yet part of what was given.
  for (std::size_t i = 1; i + 1 < words.size(); ++i) {
    const std::string& word = words[i];
    valueOf = nullptr;
    if (!dashes && word == "--") {
      dashes = true;
    } else if (!dashes && word.size() > 1 && word[0] == '-') {
      const Option* option = command->find(word.substr(0, word.find('=')));
      if (!option && word.size() == 2) option = command->find(word);
      if (!option) continue;
      given.insert(option->name);
      // "--name VALUE" and "-j 4" take the next word; "--name=VALUE" and "-j4" hold theirs.
      if (option->takesValue() && (word == option->name || word == option->letter)) {
        // If another word stands between the option and the current one, it is the value and is
        // stepped over, so it does not count as an operand. In "view --png o" there is none, so
        // "o" itself is the value to complete.
        if (i + 2 < words.size()) {
          ++i;
        } else {
          valueOf = option;
        }
      }
    } else {
      operands.push_back(word);
    }
  }
  // The first operand is taken as the image whose file names are offered.
  const std::string image = operands.empty() ? std::string() : operands.front();
  // Comes before the test for a dash, so a value that begins with one is not mistaken for an
  // option.
  if (valueOf) {
    Offer(out, valueOf->completes, valueOf, image, current);
    return out;
  }
  if (!dashes && current.starts_with("-")) {
    std::vector<std::string> options;
    for (const Option& option : command->options)
      if (!given.count(option.name)) options.push_back(option.name);
    options.push_back("--help");
    OfferWords(out, options, current);
    return out;
  }

  // The form the given options select, and the operand at this place in it.
  const Usage* usage = &command->usages.front();
  for (const Usage& u : command->usages)
    if (!u.selector.empty() && given.count(u.selector)) usage = &u;
  const std::vector<Operand>& wanted = usage->operands;
  const std::size_t place = operands.size();
  // The size of the list stands for "no operand repeats".
  std::size_t repeating = wanted.size();
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i].repeats) repeating = i;
  // For rm the repeated FILE is at place 1, so every operand from the second on offers file names.
  // An operand declared at place 2 would be offered beside it once two operands stand before the
  // current word.
  if (repeating < wanted.size() && place >= repeating) {
    // A repeated operand, or what follows it: either may come next.
    Offer(out, wanted[repeating].completes, nullptr, image, current);
    for (std::size_t i = repeating + 1; i < wanted.size(); ++i)
      if (place >= i) Offer(out, wanted[i].completes, nullptr, image, current);
  } else if (place < wanted.size()) {
    Offer(out, wanted[place].completes, nullptr, image, current);
  }
  return out;
}

// --- The manual page --------------------------------------------------------------------------

namespace {

// Meant for one line at a time, since only the start of the text is checked for "." and "'", which
// roff would take as a request; the zero-width \& in front prevents that. A backslash becomes \e,
// and a dash becomes \- so that it prints as a minus sign and not as a hyphen.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (out.starts_with('.') || out.starts_with('\'')) out = "\\&" + out;
  return out;
}

// Running text, its paragraphs separated by blank lines, each line as a line of the page.
void AppendParagraphs(std::string& page, std::string_view text, const char* first) {
  // `first` goes before the first paragraph that has any text, so a blank text adds no heading or
  // macro. Later paragraphs begin with .PP, and several blank lines in a row still start only one.
  bool open = false;
  bool startParagraph = true;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    // Blanks at the start of the line are dropped next, because roff breaks the running text at a
    // line that begins with one.
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    while (line.starts_with(' ')) line.remove_prefix(1);
    if (line.empty()) {
      startParagraph = true;
      continue;
    }
    if (startParagraph) {
      page += open ? ".PP\n" : first;
      open = true;
      startParagraph = false;
    }
    page += Roff(line) + "\n";
  }
}

}  // namespace

// Macros and headings are written here as finished roff, with their dashes already escaped. Text
// from the commands passes through Roff just once; a second pass would escape the escapes.
std::string ManPage(std::string_view version) {
  std::string page = ".TH PLATTERKIN\\-CLI 1 \"\" \"Platterkin " + std::string(version) + "\" \"User Commands\"\n";
  page += ".SH NAME\n";
  page += "platterkin\\-cli \\- list, extract, add, delete and rename the files of SAM Coup\\['e] disk images\n";
  // Between .nf and .fi roff does not fill lines, so each usage line stays on its own.
  page += ".SH SYNOPSIS\n.nf\n" + Roff(ToolUsage()) + "\n.fi\n";
  // The extra newline makes a blank line, which turns the notes into a paragraph of their own.
  AppendParagraphs(page, ToolDescription() + "\n" + ToolNotes(), ".SH DESCRIPTION\n");
  page += ".SH EXIT STATUS\n" + Roff(kExitStatus) + "\n";
  page += ".SH COMMANDS\n";
  for (const Command& c : Commands()) {
    page += ".SS " + c.name + "\n.nf\n";
    for (const Usage& usage : c.usages) page += Roff("platterkin-cli " + c.usageLine(usage)) + "\n";
    page += ".fi\n";
    AppendParagraphs(page, c.description + "\n" + c.optionsHeading, ".PP\n");
    for (const Option& option : c.options) {
      // .TP takes the next input line as the tag and what follows as the indented text, so letter,
      // name and value must all be added before the newline.
      page += ".TP\n";
      if (!option.letter.empty()) page += "\\fB" + Roff(option.letter) + "\\fR, ";
      page += "\\fB" + Roff(option.name) + "\\fR";
      if (option.takesValue()) page += " \\fI" + Roff(ValueText(option)) + "\\fR";
      page += "\n" + Roff(option.help) + "\n";
    }
    AppendParagraphs(page, c.notes, ".PP\n");
  }
  page += ".SH SEE ALSO\n.BR platterkin (1)\n";
  return page;
}

}  // namespace pk::cli
