/*
 * Lists the files of one or more images, as an aligned text table or as one line of JSON for each
 * image. Run checks the options and gives ForEachImage a callback, which receives the opened image
 * with its rows and hands the finished text to Out. Text builds the table in two passes over the
 * same cells, first measuring the columns and then writing them. The JSON itself comes from the
 * function of the outer namespace, and the code here adds the line end.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "cli/cli.h"
#include "image/imagefile.h"
#include "report/json.h"
#include "samfs/summary.h"
#include "samfs/text.h"

namespace pk::cli {
namespace {

// Characters, not bytes, so that columns line up with accented names.
std::size_t CharCount(std::string_view utf8) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so their top two bits are 2, and they are not
  // counted. An accented e is C3 A9: C3 gives 3 and counts, A9 gives 2 and does not, so the result
  // is 1. The cast keeps high bytes from turning negative where char is signed.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) >> 6) != 2; }));
}

// Icons without a flag give empty text, which lets Text drop the whole column when no file has a
// flag.
const char* RowFlags(int rowIcon) {
  switch (rowIcon) {
    case kIconProtected:
      return "P";
    case kIconHidden:
      return "H";
    case kIconHiddenProtected:
      return "HP";
    case kIconBroken:
      return "!";
    default:
      return "";
  }
}

}  // namespace

void AppendListingJson(std::string& out, const Document& doc, const std::string& path, const ImageFormat& format,
                       const std::vector<ListingRow>& rows, const StatusTexts&, bool hashes) {
  // The pk:: names the function of the outer namespace; this one has the same name and adds the
  // newline that makes the object a line.
  pk::AppendListingJson(out, doc, path, format, rows, hashes);
  out += '\n';
}

namespace {

std::string Text(const std::string& path, const std::vector<ListingRow>& rows, const StatusTexts& status,
                 const std::string& warning) {
  std::string out = PrintableHostText(path) + "\n";
  for (std::size_t i = 0; i < status.size(); ++i) out += (i ? " | " : "") + PrintableText(status[i]);
  out += "\n";
  if (!warning.empty()) out += warning + "\n";
  // Without files there is no heading row either, just the path, the summary and perhaps the
  // warning.
  if (rows.empty()) return out;

  // Columns sized to what they hold; the details come last so that a long one runs on alone.
  static constexpr std::array<std::string_view, 7> kHeads = {"#", "", "Name", "Size", "Type", "Date", "Details"};
  // The cleaned names are stored because cell returns views, which need text that outlives the
  // call. The other columns can point straight into the rows.
  std::vector<std::string> names;
  names.reserve(rows.size());
  for (const ListingRow& r : rows) names.push_back(PrintableText(r.name));
  // Row 0 is the heading, so file i is at row i + 1 and is read back as rows[row - 1].
  auto cell = [&](std::size_t row, std::size_t c) -> std::string_view {
    if (row == 0) return kHeads[c];
    const ListingRow& r = rows[row - 1];
    switch (c) {
      case 0:
        return r.number;
      case 1:
        return RowFlags(r.rowIcon);
      case 2:
        return names[row - 1];
      case 3:
        return r.size;
      case 4:
        return r.type;
      case 5:
        return r.date;
      default:
        return r.details;
    }
  };
  // Widths include the headings. The flags heading is empty, so that column has width 0 when no
  // file has flags.
  std::array<std::size_t, 7> width{};
  out.reserve(out.size() + (rows.size() + 1) * 80);
  for (std::size_t row = 0; row <= rows.size(); ++row)
    for (std::size_t c = 0; c < width.size(); ++c) width[c] = std::max(width[c], CharCount(cell(row, c)));
  for (std::size_t row = 0; row <= rows.size(); ++row) {
    const std::size_t start = out.size();
    for (std::size_t c = 0; c < width.size(); ++c) {
      const std::string_view text = cell(row, c);
      // Cannot go below zero, as the width is the largest count in the column. In a column 10
      // wide, a name of 6 characters gets 4 blanks.
      const std::size_t pad = width[c] - CharCount(text);
      // Numbers are padded on the left to line up at their last digit, the other columns on the
      // right. A column of width 0 is left out together with its separating blank, and the last
      // column gets no padding.
      if (c == 0) {
        out.append(pad, ' ').append(text);
      } else if (width[c] != 0) {
        out.append(1, ' ').append(text);
        if (c + 1 < width.size()) out.append(pad, ' ');
      }
    }
    while (out.size() > start && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  return out;
}

int Run(const Args& args) {
  if (args.positional.empty()) BadUsage("ls needs at least one IMAGE");
  const bool json = args.has("--json");
  const bool hashes = args.has("--hash");
  // The text listing has no place for hashes, so asking for them there is an error and not
  // silently ignored.
  if (hashes && !json) BadUsage("--hash is for --json");
  // The newline given as the last text but one separates the listings of several images; JSON
  // passes null to keep strictly one document per line. Hashes cover file contents, so they need
  // the whole image read, where a listing does not.
  return ForEachImage(
      args.positional, JobsOption(args),
      [&](Document& doc, std::size_t, const std::string& path, const std::vector<ListingRow>& rows,
          const ImageFormat& format) {
        if (json) {
          std::string line;
          pk::AppendListingJson(line, doc, path, format, rows, hashes);
          line += '\n';
          Out(std::move(line));
        } else {
          Out(Text(path, rows, UpdateStatusBar(doc), NotSamDiskText(doc)));
        }
        return kExitOk;
      },
      json ? nullptr : "\n", hashes ? ImageRead::Whole : ImageRead::Listing);
}

}  // namespace

Command LsCommand() {
  return {"ls",
          {{"", {{"IMAGE", Completes::Image, false, true}}, "list the files and the disk summary"}},
          "Lists each image's files with their number, flags (P protected, H hidden, ! broken chain),\n"
          "name, size, type, date stamp and details, after a line with the disk summary (and a line\n"
          "saying so when the image does not look like a SAM disk).\n",
          "",
          {{"--json", "",
            "one JSON document per image, one per line, for programs: the disk's facts (format, diskName, "
            "fileCount, corruptedCount, freeSectors, freeBytes, bootable) and each file with its number, "
            "name (without padding), type, length, date in ISO 8601 (dateIso), what is wrong with its "
            "chain (damage, null when nothing) and what 'set' can change: protected, hidden, load and exec "
            "(CODE), autorun (BASIC), mode (SCREEN$), and auto (its name makes it run after booting). The "
            "fields are described in the README; schema says which version of them"},
           {"--hash", "",
            "with --json, content hashes too: the disk's (hash: of its 1,600 sectors in the SAM's order, so "
            "one disk has one hash in any container) and each file's (of its content as 'get' writes it); "
            "XXH128 in hex, as xxh128sum prints it"},
           JobsDeclaration()},
          "",
          Run};
}

}  // namespace pk::cli
