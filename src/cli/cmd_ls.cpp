#include <algorithm>
#include <array>
#include <charconv>

#include "cli/cli.h"
#include "image/imagefile.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/hashes.h"
#include "samfs/summary.h"
#include "samfs/text.h"
#include "samfs/typedfile.h"

namespace pk::cli {
namespace {

// Characters, not bytes, so that columns line up with accented names.
std::size_t CharCount(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) >> 6) != 2; }));
}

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

void AppendNumber(std::string& out, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

// One line of JSON for the image, built in one string without pieces of its own.
void AppendListingJson(std::string& out, const Document& doc, const std::string& path, const ImageFormat& format,
                       const std::vector<ListingRow>& rows, const StatusTexts& status, bool hashes) {
  out += "{\"image\":";
  if (IsValidUtf8(path)) {
    AppendJsonString(out, path);
  } else {
    AppendJsonLatin1(out, path);
  }
  out += ",\"container\":";
  AppendJsonString(out, ContainerName(format.container));
  out += format.compressed ? ",\"compressed\":true" : ",\"compressed\":false";
  if (hashes) {
    out += ",\"hash\":\"";
    out += DiskContentHash(doc.DiskImage).Hex();
    out += '"';
  }
  out += ",\"dosFormat\":";
  AppendNumber(out, doc.DosFormat);
  out += ",\"status\":[";
  for (std::size_t i = 0; i < status.size(); ++i) {
    if (i) out += ',';
    AppendJsonLatin1(out, status[i]);
  }
  out += "],\"warning\":";
  if (const std::string warning = NotSamDiskText(doc); warning.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, warning);
  }
  out += ",\"files\":[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ListingRow& r = rows[i];
    const std::uint8_t* e = entry::At(doc, r.slot);
    out += i ? ",{\"slot\":" : "{\"slot\":";
    AppendNumber(out, r.slot);
    out += ",\"number\":";
    AppendJsonString(out, r.number);
    out += ",\"name\":";
    AppendJsonLatin1(out, r.name);
    out += ",\"size\":";
    AppendJsonString(out, r.size);
    out += ",\"type\":";
    AppendJsonString(out, r.type);
    out += ",\"details\":";
    AppendJsonString(out, r.details);
    out += ",\"date\":";
    AppendJsonString(out, r.date);
    out += ",\"dateIso\":";
    if (const std::string iso = DateIso(e + entry::kDateStamp); iso.empty()) {
      out += "null";
    } else {
      AppendJsonString(out, iso);
    }
    out += ",\"damage\":";
    // Only rows the listing marks broken have a damage to tell (the same rule).
    if (const std::string damage = r.broken ? ChainDamage(doc, r.slot) : std::string(); damage.empty()) {
      out += "null";
    } else {
      AppendJsonString(out, damage);
    }
    out += ",\"rowIcon\":";
    AppendNumber(out, r.rowIcon);
    out += ",\"typeIcon\":";
    AppendNumber(out, r.typeIcon);
    out += ",\"typeByte\":";
    AppendNumber(out, e[entry::kTypeByte]);
    out += ",\"sectors\":";
    AppendNumber(out, entry::SectorCount(e));
    out += ",\"length\":";
    AppendNumber(out, ContentLength(doc, r.slot));
    if (hashes) {
      thread_local std::vector<std::uint8_t> content;  // one allocation for every file
      out += ",\"hash\":\"";
      out += FileContentHash(doc, r.slot, content).Hex();
      out += '"';
    }
    // What `set` can change, under the names of its options.
    if (const Outcome<FileProperties> p = ReadFileProperties(doc, static_cast<int>(i))) {
      out += p->protect ? ",\"protected\":true" : ",\"protected\":false";
      out += p->hidden ? ",\"hidden\":true" : ",\"hidden\":false";
      if (p->type == kCodeFile) {
        out += ",\"load\":";
        AppendNumber(out, p->load);
        out += ",\"exec\":";
        if (p->exec) {
          AppendNumber(out, *p->exec);
        } else {
          out += "null";
        }
      }
      if (p->type == kBasicFile) {
        out += ",\"autorun\":";
        if (p->autorunLine) {
          AppendNumber(out, *p->autorunLine);
        } else {
          out += "null";
        }
      }
      if (p->type == kScreenFile) {
        out += ",\"mode\":";
        AppendNumber(out, p->screenMode);
      }
      out += IsAutoName(r.name) ? ",\"auto\":true" : ",\"auto\":false";
    }
    out += '}';
  }
  out += "]}\n";
}

namespace {

std::string Text(const std::string& path, const std::vector<ListingRow>& rows, const StatusTexts& status,
                 const std::string& warning) {
  std::string out = PrintableHostText(path) + "\n";
  for (std::size_t i = 0; i < status.size(); ++i) out += (i ? " | " : "") + PrintableText(status[i]);
  out += "\n";
  if (!warning.empty()) out += warning + "\n";
  if (rows.empty()) return out;

  // Columns sized to what they hold; the details come last so that a long one runs on alone.
  std::vector<std::array<std::string, 7>> table;
  table.push_back({"#", "", "Name", "Size", "Type", "Date", "Details"});
  for (const ListingRow& r : rows)
    table.push_back({r.number, RowFlags(r.rowIcon), PrintableText(r.name), r.size, r.type, r.date, r.details});
  std::array<std::size_t, 7> width{};
  for (const auto& line : table)
    for (std::size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], CharCount(line[c]));
  for (const auto& line : table) {
    std::string text;
    for (std::size_t c = 0; c < line.size(); ++c) {
      std::size_t pad = width[c] - CharCount(line[c]);
      if (c == 0) {
        text += std::string(pad, ' ') + line[c];
      } else if (width[c] != 0) {
        text += " " + line[c] + (c + 1 < line.size() ? std::string(pad, ' ') : "");
      }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + "\n";
  }
  return out;
}

int Run(const Args& args) {
  if (args.positional.empty()) BadUsage("ls needs at least one IMAGE");
  const bool json = args.has("--json");
  const bool hashes = args.has("--hash");
  if (hashes && !json) BadUsage("--hash is for --json");
  return ForEachImage(
      args.positional, JobsOption(args),
      [&](Document& doc, std::size_t, const std::string& path, const std::vector<ListingRow>& rows,
          const ImageFormat& format) {
        StatusTexts texts = UpdateStatusBar(doc);
        if (json) {
          thread_local std::string line;  // reused: one JSON line per image
          line.clear();
          AppendListingJson(line, doc, path, format, rows, texts, hashes);
          Out(line);
        } else {
          Out(Text(path, rows, texts, NotSamDiskText(doc)));
        }
        return kExitOk;
      },
      json ? nullptr : "\n");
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
            "one JSON document per image, one per line; each file also has its date in ISO 8601 (dateIso) "
            "and what is wrong with its chain (damage), null when nothing, and what 'set' can change: "
            "protected, hidden, load and exec (CODE), autorun (BASIC), mode (SCREEN$), and auto (its name "
            "makes it run after booting)"},
           {"--hash", "",
            "with --json, content hashes too: the disk's (hash: of its 1,600 sectors in the SAM's order, so "
            "one disk has one hash in any container) and each file's (of its content as 'get' writes it); "
            "XXH128 in hex, as xxh128sum prints it"},
           JobsDeclaration()},
          "",
          Run};
}

}  // namespace pk::cli
