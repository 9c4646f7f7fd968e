#include "report/json.h"

#include <nlohmann/json.hpp>

#include "samfs/boot.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/hashes.h"
#include "samfs/summary.h"
#include "samfs/text.h"

namespace pk {
namespace {

// Keys in the order they are written, as the documentation lists them.
using Json = nlohmann::ordered_json;

// The words `new --format` takes, by DOS format.
constexpr const char* kFormatWords[] = {"samdos", "masterdos", "bdos"};

std::string Utf8Of(std::string_view text) {
  return IsValidUtf8(text) ? std::string(text) : Latin1ToUtf8(text);
}

// The library escapes C0 controls, quotes and backslashes; DEL and the C1 controls (U+0080 to
// U+009F, C2 80 to C2 9F in UTF-8) are escaped here. In the library's output these bytes can only
// stand inside strings.
std::string Dumped(const Json& json) {
  std::string text = json.dump();
  // Most texts hold neither: then the library's text is the answer.
  std::size_t first = 0;
  while (first < text.size() && text[first] != '\x7F' && text[first] != '\xC2') ++first;
  if (first == text.size()) return text;
  std::string out(text, 0, first);
  out.reserve(text.size());
  constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = first; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c != 0x7F && !c1) {
      out += text[i];
      continue;
    }
    const auto code = c1 ? static_cast<unsigned char>(text[++i]) : c;
    out += "\\u00";
    out += kHex[code >> 4];
    out += kHex[code & 15];
  }
  return out;
}

Json Latin1Value(std::string_view bytes) {
  return Json(Latin1ToUtf8(bytes));
}

Json NullOr(const std::string& text) {
  return text.empty() ? Json(nullptr) : Json(text);
}

std::string WithoutPadding(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return std::string(name);
}

// The fields every document starts with.
Json ImageFields(std::string_view path) {
  Json json;
  json["schema"] = kJsonSchema;
  json["image"] = Utf8Of(path);
  return json;
}

// Whether the disk boots, and the line that says what it then runs or why it does not boot.
void AddBoot(Json& json, const Document& doc) {
  const std::string report = BootReport(doc);
  json["bootable"] = report.starts_with("bootable");
  json["boot"] = Latin1Value(report);
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  return Dumped(Json(Utf8Of(utf8)));
}

std::string JsonLatin1(std::string_view bytes) {
  return Dumped(Latin1Value(bytes));
}

std::string ListingJson(const Document& doc, std::string_view path, const ImageFormat& format,
                        const std::vector<ListingRow>& rows, bool hashes) {
  Json json = ImageFields(path);
  json["container"] = ContainerName(format.container);
  json["compressed"] = format.compressed;
  if (hashes) json["hash"] = DiskContentHash(doc.DiskImage).Hex();
  json["format"] = kFormatWords[std::clamp(doc.DosFormat, 0, 2)];
  json["dosFormat"] = doc.DosFormat;
  const std::string diskName = TrimName(doc.DiskName.substr(0, doc.DiskName.find('\0')));
  json["diskName"] = diskName.empty() ? Json(nullptr) : Latin1Value(diskName);
  json["fileCount"] = rows.size();
  json["corruptedCount"] = doc.CorruptedCount;
  const int free = FreeSectors(doc);
  json["freeSectors"] = free;
  json["freeBytes"] = static_cast<long long>(free) * kSectorSize;
  AddBoot(json, doc);
  Json status = Json::array();
  for (const std::string& text : UpdateStatusBar(doc)) status.push_back(Latin1Value(text));
  json["status"] = std::move(status);
  json["warning"] = NullOr(NotSamDiskText(doc));

  Json files = Json::array();
  files.get_ref<Json::array_t&>().reserve(rows.size());
  std::vector<std::uint8_t> content;  // one allocation for every file's hash
  for (const ListingRow& r : rows) {
    const std::uint8_t* e = entry::At(doc, r.slot);
    const DirEntry d = DirEntry::Read(e);
    Json file = Json::object();
    file.get_ref<Json::object_t&>().reserve(24);
    file["slot"] = r.slot;
    file["number"] = r.slot + 1;
    file["name"] = Latin1Value(WithoutPadding(r.name));
    file["paddedName"] = Latin1Value(r.name);
    file["type"] = r.type;
    file["typeByte"] = d.typeByte;
    file["size"] = r.size;
    file["length"] = ContentLength(doc, r.slot);
    file["sectors"] = d.sectorCount;
    file["details"] = r.details;
    file["date"] = r.date;
    file["dateIso"] = NullOr(DateIso(e + entry::kDateStamp));
    file["broken"] = r.broken;
    // Only rows the listing marks broken have a damage to tell (the same rule).
    file["damage"] = NullOr(r.broken ? ChainDamage(doc, r.slot) : std::string());
    if (hashes) file["hash"] = FileContentHash(doc, r.slot, content).Hex();
    // What `set` can change, under the names of its options.
    file["protected"] = d.protect;
    file["hidden"] = d.hidden;
    if (d.type == entry::kCodeType) {
      file["load"] = d.load;
      file["exec"] = d.exec ? Json(*d.exec) : Json(nullptr);
    }
    if (d.type == entry::kBasicType) file["autorun"] = d.autorunLine ? Json(*d.autorunLine) : Json(nullptr);
    if (d.type == entry::kScreenType) file["mode"] = d.screenMode;
    file["auto"] = d.IsAuto();
    files.push_back(std::move(file));
  }
  json["files"] = std::move(files);
  return Dumped(json);
}

std::string CheckJson(const Document& doc, std::string_view path, const std::vector<Damage>& damage) {
  Json json = ImageFields(path);
  json["warning"] = NullOr(NotSamDiskText(doc));
  json["damaged"] = !damage.empty();
  Json findings = Json::array();
  for (const Damage& d : damage) {
    Json finding;
    finding["slot"] = d.slot;
    finding["number"] = d.slot + 1;
    finding["name"] = Latin1Value(WithoutPadding(d.name));
    finding["paddedName"] = Latin1Value(d.name);
    finding["damage"] = Latin1Value(d.problem);
    findings.push_back(std::move(finding));
  }
  json["findings"] = std::move(findings);
  AddBoot(json, doc);
  return Dumped(json);
}

}  // namespace pk
