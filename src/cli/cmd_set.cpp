/*
 * Changes the properties of one file by reading, altering and writing them back as a whole. The
 * current values fill one FileProperties, the given options overwrite its fields, and fields
 * without an option go back as they were read. The type is settled first, because the options for
 * addresses, auto-run line and screen mode are checked against the type the file is to have. After
 * the save the file is looked at once more for an auto-run warning, which leaves the exit status
 * alone.
 */
#include <iostream>

#include "cli/cli.h"
#include "cli/typedoptions.h"
#include "samfs/boot.h"
#include "samfs/direntry.h"
#include "samfs/typedfile.h"

namespace pk::cli {
namespace {

int Run(const Args& args) {
  if (args.positional.size() != 2) BadUsage("set needs IMAGE and FILE");
  // ParseArgs records that a flag was given but not where it stood, so the later of two opposites
  // could not be made to win; the pair is turned down instead.
  if (args.has("--protect") && args.has("--unprotect")) BadUsage("--protect and --unprotect contradict each other");
  if (args.has("--hide") && args.has("--unhide")) BadUsage("--hide and --unhide contradict each other");
  const std::string& image = args.positional[0];
  Document doc;
  ImageFileGuard guard;
  auto rows = OpenImageForChange(doc, guard, image);
  const int row = FindRow(rows, args.positional[1], image);
  FileProperties props = Require(ReadFileProperties(doc, row));
  if (const auto v = args.options.find("--name"); v != args.options.end()) props.name = v->second;
  // This has to come before the checks below, which look at the new type: `--type CODE --load
  // 32768` gets past them on a file that was BASIC until now, while `--type BASIC --load 32768` is
  // refused even on a CODE file.
  if (const auto v = args.options.find("--type"); v != args.options.end()) props.type = ParseType(v->second);
  const bool code = props.type == kCodeFile;
  if ((args.options.count("--load") || args.options.count("--exec")) && !code)
    BadUsage("--load and --exec are for CODE files");
  if (args.options.count("--autorun") && props.type != kBasicFile) BadUsage("--autorun is for BASIC files");
  if (args.options.count("--mode") && props.type != kScreenFile) BadUsage("--mode is for SCREEN$ files");
  if (const auto v = args.options.find("--load"); v != args.options.end())
    props.load = ParseNumber(v->second, "--load");
  if (const auto v = args.options.find("--exec"); v != args.options.end())
    props.exec = ParseNumberOrNone(v->second, "--exec");
  if (const auto v = args.options.find("--autorun"); v != args.options.end())
    props.autorunLine = ParseNumberOrNone(v->second, "--autorun");
  if (const auto v = args.options.find("--mode"); v != args.options.end()) props.screenMode = ParseMode(v->second);
  if (args.has("--protect")) props.protect = true;
  if (args.has("--unprotect")) props.protect = false;
  if (args.has("--hide")) props.hidden = true;
  if (args.has("--unhide")) props.hidden = false;
  Require(WriteFileProperties(doc, row, props));
  SaveImage(doc, guard);
  // Asked after the write, so a name or auto-run line that was just set counts. The text goes to
  // standard error as UTF-8, and the command still ends with success.
  if (const std::string warning = AutoRunWarning(doc, row); !warning.empty())
    std::cerr << "platterkin-cli: warning: " << Latin1ToUtf8(warning) << "\n";
  return kExitOk;
}

}  // namespace

Command SetCommand() {
  return {"set",
          {{"",
            {{"IMAGE", Completes::Image}, {"FILE", Completes::FileInImage}},
            "change a file's name, flags, addresses, auto-run line or type"}},
          "Changes properties of one file; the directory entry and the file's header stay in step and\n"
          "nothing else on the disk changes. 'ls --json' shows the current values.\n",
          "",
          {{"--name", "NAME", "a new name of up to 10 characters, kept to the rules of ren"},
           {"--protect", "", "set the protected flag"},
           {"--unprotect", "", "clear the protected flag"},
           {"--hide", "", "set the hidden flag"},
           {"--unhide", "", "clear the hidden flag"},
           {"--load", "ADDR", "CODE: load address (16384 up)"},
           {"--exec", "ADDR|none", "CODE: execution address (below 524288), or none"},
           {"--autorun", "LINE|none", "BASIC: line to run from after loading, or none"},
           {"--mode", "1-4", "SCREEN$: the screen mode", Completes::Choice, {"1", "2", "3", "4"}},
           {"--type",
            "TYPE",
            "BASIC, CODE, SCREEN$, NUMERIC-ARRAY or STRING-ARRAY, where the content has that form",
            Completes::Choice,
            {"BASIC", "CODE", "SCREEN$", "NUMERIC-ARRAY", "STRING-ARRAY"}}},
          "Addresses and lines are decimal, or hexadecimal after 0x or &. A file named AUTO... runs by\n"
          "itself after booting; 'check' says what a disk will run.\n",
          Run};
}

}  // namespace pk::cli
