/*
 * Adds PC files to a disk image, optionally turning listings into BASIC or pictures into screens.
 * Run builds one AddRequest from the options, through SpecFrom and then ScreenOptionsFrom, and
 * reuses it for each PCFILE with a new path. Clashes between options are found before the image is
 * opened. The files go into the Document in memory and the image is saved once at the end, so a
 * file that is refused does not hold back the others.
 */
#include <iostream>

#include "cli/cli.h"
#include "cli/typedoptions.h"
#include "host/addpcfile.h"

namespace pk::cli {
namespace {

// The kind of file the options ask for; no option at all is the plain add.
FileSpec SpecFrom(const Args& args) {
  FileSpec spec;
  // Each switch adds 0 or 1, so --basic with --type CODE makes 2 and is refused, even where the
  // two would agree.
  const int kinds = args.has("--basic") + args.has("--screen") + static_cast<int>(args.options.count("--type"));
  if (kinds > 1) BadUsage("--basic, --screen and --type each say what the file is: give one of them");
  if (args.has("--basic")) spec.type = kBasicFile;
  if (args.has("--screen")) spec.type = kScreenFile;
  if (const auto t = args.options.find("--type"); t != args.options.end()) spec.type = ParseType(t->second);
  // An address implies CODE: --load alone turns the plain kind into kCodeFile. With --basic or
  // --screen the type is already something else, so the second test refuses it. This has to come
  // after the type is settled above.
  const bool code = args.options.count("--load") || args.options.count("--exec");
  if (code && spec.type == kPlainCode) spec.type = kCodeFile;
  if (code && spec.type != kCodeFile) BadUsage("--load and --exec are for CODE files");
  if (const auto v = args.options.find("--load"); v != args.options.end()) spec.load = ParseNumber(v->second, "--load");
  if (const auto v = args.options.find("--exec"); v != args.options.end())
    spec.exec = ParseNumberOrNone(v->second, "--exec");
  if (const auto v = args.options.find("--autorun"); v != args.options.end()) {
    // Tests the type and not the switch, so --basic and --type BASIC are both accepted.
    if (spec.type != kBasicFile) BadUsage("--autorun is for BASIC files (--basic or --type BASIC)");
    spec.autorunLine = ParseNumberOrNone(v->second, "--autorun");
  }
  if (const auto v = args.options.find("--offsets"); v != args.options.end()) {
    if (spec.type != kBasicFile) BadUsage("--offsets is for BASIC files (--basic or --type BASIC)");
    const std::string& text = v->second;
    // If the first comma is missing, b becomes npos as well, so one test covers both. For
    // 10,20,30, a is 2 and b is 5, and the parts are 10 (from 0, length 2), 20 (from 3, length 2)
    // and 30 (from 6). A third comma would stay in the last part, for ParseNumber to judge.
    const std::size_t a = text.find(','), b = a == std::string::npos ? a : text.find(',', a + 1);
    if (b == std::string::npos) BadUsage("--offsets takes three numbers: NVARS,NUMEND,SAVARS");
    spec.basicLayout = BasicLayout{ParseNumber(text.substr(0, a), "--offsets"),
                                   ParseNumber(text.substr(a + 1, b - a - 1), "--offsets"),
                                   ParseNumber(text.substr(b + 1), "--offsets")};
  }
  if (const auto v = args.options.find("--mode"); v != args.options.end()) {
    // Allowed for --type SCREEN$ as well, where the mode describes content that is already a
    // screen and nothing is converted.
    if (spec.type != kScreenFile) BadUsage("--mode is for screens (--screen or --type SCREEN$)");
    spec.screenMode = ParseMode(v->second);
  }
  spec.autoRun = args.has("--auto");
  spec.protect = args.has("--protect");
  spec.hidden = args.has("--hide");
  return spec;
}

// How --screen converts a picture.
std::optional<ScreenOptions> ScreenOptionsFrom(const Args& args, const FileSpec& spec) {
  const bool converting = args.has("--fit") || args.options.count("--dither") || args.options.count("--background");
  // An empty result tells Run that there is no picture to convert. --type SCREEN$ ends up here
  // too, so the conversion options are refused with it.
  if (!args.has("--screen")) {
    if (converting) BadUsage("--fit, --dither and --background are for pictures made into screens (--screen)");
    return std::nullopt;
  }
  ScreenOptions options;
  // Taken from the spec so that the conversion and the file's entry agree on one mode; SpecFrom
  // therefore has to run first.
  options.mode = spec.screenMode;
  options.fit = args.has("--fit");
  if (const auto v = args.options.find("--dither"); v != args.options.end()) {
    const std::optional<Dither> dither = DitherByName(v->second);
    // BadUsage must not return here, since the value is dereferenced right after; the same goes
    // for the colour below.
    if (!dither) BadUsage("--dither takes none, floyd-steinberg (or fs) or ordered, not '" + v->second + "'");
    options.dither = *dither;
  }
  if (const auto v = args.options.find("--background"); v != args.options.end()) {
    const std::optional<Rgb> colour = ColourByName(v->second);
    if (!colour)
      BadUsage("--background takes a colour as RRGGBB in hexadecimal (000000 is black), not '" + v->second + "'");
    options.background = *colour;
  }
  return options;
}

int Run(const Args& args) {
  if (args.positional.size() < 2) BadUsage("put needs IMAGE and at least one PCFILE");
  AddRequest request;
  request.spec = SpecFrom(args);
  // --basic and --screen cannot both be set, as SpecFrom has refused that, so the picture setting
  // below never overwrites this one. With --type the content keeps its default, even for BASIC.
  if (args.has("--basic")) request.content = AddRequest::Content::Basic;
  if (const std::optional<ScreenOptions> screen = ScreenOptionsFrom(args, request.spec)) {
    request.content = AddRequest::Content::Picture;
    request.screen = *screen;
  }
  if (const auto n = args.options.find("--name"); n != args.options.end()) {
    // The request is shared by all PC files, so one name would otherwise be given to each of them.
    if (args.positional.size() > 2) BadUsage("--name names one PCFILE; put the others in one at a time");
    request.name = n->second;
  }
  const std::string& image = args.positional[0];
  Document doc;
  // Lives to the end of the function, so it spans the opening, the adds and the save.
  ImageFileGuard guard;
  OpenImageForChange(doc, guard, image);
  int status = kExitOk;
  // Starts at 1 because argument 0 is the image.
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    const std::string& pcFile = args.positional[i];
    // A file that cannot be read ends the command before the image is written: all or nothing.
    request.pcPath = pcFile;
    // Each add works on the document as the earlier ones left it, so files given together share
    // its free space and its names.
    const Outcome<AddedPcFile> added = AddPcFile(doc, request);
    if (!added) {
      ReportLine(pcFile + ": " + Latin1ToUtf8(added.Message()));
      status = kExitRefused;
      continue;
    }
    // Notes belong to files that did go in, such as a name that had to be changed, and leave the
    // exit status alone.
    for (const std::string& note : added->notes) ReportLine(pcFile + ": " + note);
  }
  // One save covers all the files added. If none changed the document, the image file is not
  // written.
  if (doc.ImageModified) SaveImage(doc, guard);
  return status;
}

}  // namespace

// Run handles the single form declared here. In the help text, a hexadecimal escape runs on
// through any hexadecimal digits after it, so the blank behind \xA3 and \xA9 matters: a letter
// from a to f directly after would be read as part of the escape. The choices listed for --mode,
// --dither and --type are what completion offers, while the parsing functions decide what is
// accepted, so the two need to be changed together.
Command PutCommand() {
  return {"put",
          {{"",
            {{"IMAGE", Completes::Image}, {"PCFILE", Completes::PcFile, false, true}},
            "add PC files (as SAM CODE unless told otherwise)"}},
          "Adds each PC file. With no options it goes in whole and unchanged as a SAM CODE file at\n"
          "32768 with no execution address, named after it: cut to 10 characters, with _ for each\n"
          "character a SAM name cannot show (printable ASCII, \xC2\xA3 and \xC2\xA9 it can); a name so\n"
          "changed is reported. A file that get --with-header wrote (.samfile) goes back as the SAM file\n"
          "it was: type, flags, name, addresses, auto-run line and date (--name, --protect and --hide\n"
          "apply to it; one that is cut, forged or of another form is refused with the reason). A\n"
          "listing or picture is read whole before it is converted. A file that does not fit or\n"
          "cannot load, or whose name another file has\n"
          "already (letter case aside, as the SAM compares names), is reported and the others still go\n"
          "in; the exit status is then 1. If a PC file cannot be read, the image is left as it was.\n"
          "\n",
          "What to write:",
          {{"--load", "ADDR", "CODE loaded at ADDR (16384 up; default 32768)"},
           {"--exec", "ADDR", "CODE called at ADDR after loading (below 524288)"},
           {"--basic", "",
            "SAM BASIC: a text listing (UTF-8 or Latin-1, one numbered line per line, as 'view' lists it) is "
            "tokenized; a tokenized program goes in as it stands, with the variables it was saved with "
            "(the header's offsets read from them), or else with the variables area and gap that LOAD "
            "expects written after it"},
           {"--autorun", "LINE", "BASIC runs from LINE after loading"},
           {"--offsets", "NVARS,NUMEND,SAVARS",
            "BASIC: the header's three offsets (where the numeric variables start and end, where the "
            "string and array variables start), for a program whose variables do not tell them"},
           {"--screen", "",
            "SCREEN$ from a PNG picture, in the mode --mode gives: 256x192 or 512x384 (the size view --png "
            "writes); for mode 3 512x192, 512x384 or 256x192; other sizes with --fit. The palette is chosen "
            "from the picture among the SAM's 128 colours; in modes 1 and 2 each 8x8 or 8x1 cell takes two "
            "of them"},
           {"--mode", "1|2|3|4", "the screen mode (default 4)", Completes::Choice, {"1", "2", "3", "4"}},
           {"--fit", "",
            "with --screen: scale a picture of any size into the screen, keeping its shape; the borders "
            "take the background colour"},
           {"--dither",
            "KIND",
            "with --screen: none (the default: each pixel takes the nearest colour, so flat pictures and "
            "screens saved by view --png come back exactly), floyd-steinberg or fs (error diffusion: the best "
            "for photos and gradients) or ordered (a regular 8x8 pattern)",
            Completes::Choice,
            {"none", "floyd-steinberg", "fs", "ordered"}},
           {"--background", "RRGGBB",
            "with --screen: the colour under transparent pixels and around a fitted picture, in hexadecimal "
            "(default 000000, black)"},
           {"--type",
            "TYPE",
            "the content has the SAM form already: BASIC, CODE, SCREEN$, NUMERIC-ARRAY, STRING-ARRAY",
            Completes::Choice,
            {"BASIC", "CODE", "SCREEN$", "NUMERIC-ARRAY", "STRING-ARRAY"}},
           {"--name", "NAME", "the SAM name (one PCFILE only; default: the PC name), kept to the rules of ren"},
           {"--auto", "",
            "run after booting: the name gets AUTO in front unless it starts so; CODE needs --exec, BASIC "
            "--autorun, and no AUTO file may come before it"},
           {"--protect", "", "set the protected flag"},
           {"--hide", "", "set the hidden flag"}},
          "Addresses and lines are decimal, or hexadecimal after 0x or &.\n",
          Run};
}

}  // namespace pk::cli
