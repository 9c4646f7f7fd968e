#include "report/json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "samfs/boot.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/hashes.h"
#include "samfs/summary.h"
#include "samfs/text.h"

namespace pk {
namespace {

using Json = nlohmann::json;

// The words `new --format` takes, by DOS format.
constexpr const char* kFormatWords[] = {"samdos", "masterdos", "bdos"};

std::string Utf8Of(std::string_view text) {
  return IsValidUtf8(text) ? std::string(text) : Latin1ToUtf8(text);
}

// The library escapes C0 controls, quotes and backslashes; DEL and the C1 controls (U+0080 to
// U+009F, C2 80 to C2 9F in UTF-8) are escaped here, in what was written from `from` on. In the
// library's output these bytes can only stand inside strings.
void EscapeDelAndC1(std::string& text, std::size_t from) {
  // Most texts hold neither: then the library's text is the answer.
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto* del = static_cast<const char*>(std::memchr(begin + from, 0x7F, text.size() - from));
  const auto* lead = static_cast<const char*>(std::memchr(begin + from, 0xC2, text.size() - from));
  if (!del && !lead) return;
  const std::size_t first = static_cast<std::size_t>(std::min(del ? del : end, lead ? lead : end) - begin);
  std::string out(text, first);
  text.resize(first);
  constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    const bool c1 = c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(out[i + 1]) <= 0x9F;
    if (c != 0x7F && !c1) {
      text += out[i];
      continue;
    }
    const auto code = c1 ? static_cast<unsigned char>(out[++i]) : c;
    text += "\\u00";
    text += kHex[code >> 4];
    text += kHex[code & 15];
  }
}

// Writes one document straight into a string: the keys (plain ASCII, in the order the
// documentation lists them) and the punctuation here, every string through the library's own
// serializer, so that the text is the one a DOM of the same values would dump, without building
// one (a DOM of the listing cost more than reading the image).
class Writer {
 public:
  explicit Writer(std::string& out)
      : out_(out), start_(out.size()), serializer_(nlohmann::detail::output_adapter<char>(out), ' ') {}
  ~Writer() { Flush(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Open() {
    Put('{');
    first_ = true;
  }
  void Close() {
    Put('}');
    first_ = false;
  }
  // Member names are the literals here, so that each is copied as a constant of its size.
  template <std::size_t N>
  void OpenArray(const char (&key)[N]) {
    Key(key);
    Put('[');
    first_ = true;
  }
  void CloseArray() {
    Put(']');
    first_ = false;
  }
  // A comma before every member of an object or array but its first.
  void Next() {
    if (!first_) Put(',');
    first_ = false;
  }
  template <std::size_t N>
  void Key(const char (&key)[N]) {
    Took(KeyInto(Room(N + 4), key));
  }

  // Members are put together in a buffer of the writer's own and added to the text a run at a
  // time: a listing has thousands of them.
  template <std::size_t N>
  void Int(const char (&key)[N], long long value) {
    char* at = KeyInto(Room(N + 4 + 24), key);
    Took(std::to_chars(at, at + 24, value).ptr);
  }
  template <std::size_t N>
  void Bool(const char (&key)[N], bool value) {
    if (value)
      Word(key, "true");
    else
      Word(key, "false");
  }
  template <std::size_t N>
  void Null(const char (&key)[N]) {
    Word(key, "null");
  }
  template <std::size_t N>
  void Utf8(const char (&key)[N], std::string_view utf8) {
    if (utf8.size() <= kShortValue && Plain(utf8)) return PlainMember(key, utf8);
    Key(key);
    Utf8Value(utf8);
  }
  template <std::size_t N>
  void Latin1(const char (&key)[N], std::string_view bytes) {
    if (bytes.size() <= kShortValue && Plain(bytes)) return PlainMember(key, bytes);
    Key(key);
    Latin1Value(bytes);
  }
  template <std::size_t N>
  void Utf8OrNull(const char (&key)[N], std::string_view utf8) {
    if (utf8.empty())
      Null(key);
    else
      Utf8(key, utf8);
  }

  // Values of an array.
  void Utf8Value(std::string_view utf8) {
    if (Plain(utf8)) return Quoted(utf8);
    Flush();
    scratch_.get_ref<std::string&>().assign(utf8);
    serializer_.dump(scratch_, false, false, 0);
  }
  void Latin1Value(std::string_view bytes) {
    if (Plain(bytes)) return Quoted(bytes);
    Flush();
    std::string& text = scratch_.get_ref<std::string&>();
    text.clear();
    for (const char ch : bytes) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 0x80) {
        text += ch;
      } else {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    serializer_.dump(scratch_, false, false, 0);
  }

  // The whole document written: DEL and C1 escaped in it.
  void Finish() {
    Flush();
    EscapeDelAndC1(out_, start_);
  }

 private:
  // Printable ASCII without a quote or a backslash: the library writes it as it is, between
  // quotes, and so does the fast path here (most names, types, dates and sizes are like this).
  static bool Plain(std::string_view text) {
    bool plain = true;
    for (const char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      plain &= c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    }
    return plain;
  }
  void Quoted(std::string_view text) {
    if (text.size() + 2 > kPending) {
      Flush();
      out_ += '"';
      out_ += text;
      out_ += '"';
      return;
    }
    char* at = Room(text.size() + 2);
    *at++ = '"';
    std::memcpy(at, text.data(), text.size());
    at += text.size();
    *at++ = '"';
    Took(at);
  }

  // The writer's buffer: what is put together waits there until it is full or the library
  // serializer (which adds to the text itself) is called.
  static constexpr std::size_t kPending = 4096;
  // Where `n` more bytes (n <= kPending) go; Took(end) then says where they ended.
  char* Room(std::size_t n) {
    if (used_ + n > kPending) Flush();
    return pending_ + used_;
  }
  void Took(const char* end) { used_ = static_cast<std::size_t>(end - pending_); }
  void Put(char c) {
    char* at = Room(1);
    *at = c;
    Took(at + 1);
  }
  void Flush() {
    out_.append(pending_, used_);
    used_ = 0;
  }

  static constexpr std::size_t kShortValue = 64;  // a plain value put together with its key

  // `,"key":` (the comma unless first) at `text`; gives the end.
  template <std::size_t N>
  char* KeyInto(char* text, const char (&key)[N]) {
    char* at = text;
    if (!first_) *at++ = ',';
    first_ = false;
    *at++ = '"';
    std::memcpy(at, key, N - 1);
    at += N - 1;
    *at++ = '"';
    *at++ = ':';
    return at;
  }
  template <std::size_t N, std::size_t M>
  void Word(const char (&key)[N], const char (&word)[M]) {
    char* at = KeyInto(Room(N + 4 + M), key);
    std::memcpy(at, word, M - 1);
    Took(at + M - 1);
  }
  template <std::size_t N>
  void PlainMember(const char (&key)[N], std::string_view value) {
    char* at = KeyInto(Room(N + 4 + kShortValue + 2), key);
    *at++ = '"';
    std::memcpy(at, value.data(), value.size());
    at += value.size();
    *at++ = '"';
    Took(at);
  }

  std::string& out_;
  std::size_t start_;
  nlohmann::detail::serializer<Json> serializer_;
  Json scratch_ = Json::string_t();  // each string value in turn, its buffer kept
  char pending_[kPending];
  std::size_t used_ = 0;
  bool first_ = true;
};

std::string_view WithoutPadding(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

// The fields every document starts with.
void ImageFields(Writer& w, std::string_view path) {
  w.Int("schema", kJsonSchema);
  w.Utf8("image", Utf8Of(path));
}

// The fields that name a file, in the listing and in the check alike.
void FileIdentity(Writer& w, int slot, std::string_view paddedName) {
  w.Int("slot", slot);
  w.Int("number", slot + 1);
  w.Latin1("name", WithoutPadding(paddedName));
  w.Latin1("paddedName", paddedName);
}

// Whether the disk boots, and the line that says what it then runs or why it does not boot.
void AddBoot(Writer& w, const Document& doc) {
  const std::string report = BootReport(doc);
  w.Bool("bootable", report.starts_with("bootable"));
  w.Latin1("boot", report);
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out;
  Writer w(out);
  w.Utf8Value(Utf8Of(utf8));
  w.Finish();
  return out;
}

std::string JsonLatin1(std::string_view bytes) {
  std::string out;
  Writer w(out);
  w.Latin1Value(bytes);
  w.Finish();
  return out;
}

void AppendListingJson(std::string& out, const Document& doc, std::string_view path, const ImageFormat& format,
                       const std::vector<ListingRow>& rows, bool hashes) {
  out.reserve(out.size() + 512 + 640 * rows.size());
  Writer w(out);
  w.Open();
  ImageFields(w, path);
  w.Utf8("container", ContainerName(format.container));
  w.Bool("compressed", format.compressed);
  if (hashes) w.Utf8("hash", DiskContentHash(doc.DiskImage).Hex());
  w.Utf8("format", kFormatWords[std::clamp(doc.DosFormat, 0, 2)]);
  w.Int("dosFormat", doc.DosFormat);
  const std::string diskName = TrimName(doc.DiskName.substr(0, doc.DiskName.find('\0')));
  if (diskName.empty())
    w.Null("diskName");
  else
    w.Latin1("diskName", diskName);
  w.Int("fileCount", static_cast<long long>(rows.size()));
  w.Int("corruptedCount", doc.CorruptedCount);
  const int free = FreeSectors(doc);
  w.Int("freeSectors", free);
  w.Int("freeBytes", static_cast<long long>(free) * kSectorSize);
  AddBoot(w, doc);
  w.OpenArray("status");
  for (const std::string& text : UpdateStatusBar(doc)) {
    w.Next();
    w.Latin1Value(text);
  }
  w.CloseArray();
  w.Utf8OrNull("warning", NotSamDiskText(doc));

  w.OpenArray("files");
  std::vector<std::uint8_t> content;  // one allocation for every file's hash
  for (const ListingRow& r : rows) {
    const std::uint8_t* e = entry::At(doc, r.slot);
    const DirEntry d = DirEntry::Read(e);
    w.Next();
    w.Open();
    FileIdentity(w, r.slot, r.name);
    w.Utf8("type", r.type);
    w.Int("typeByte", d.typeByte);
    w.Utf8("size", r.size);
    w.Int("length", d.ContentLength());
    w.Int("sectors", d.sectorCount);
    w.Utf8("details", r.details);
    w.Utf8("date", r.date);
    char iso[kDateIsoRoom];
    w.Utf8OrNull("dateIso", std::string_view(iso, DateIsoInto(e + entry::kDateStamp, iso)));
    w.Bool("broken", r.broken);
    // Only rows the listing marks broken have a damage to tell (the same rule).
    w.Utf8OrNull("damage", r.broken ? ChainDamage(doc, r.slot) : std::string());
    if (hashes) w.Utf8("hash", FileContentHash(doc, r.slot, content).Hex());
    // What `set` can change, under the names of its options.
    w.Bool("protected", d.protect);
    w.Bool("hidden", d.hidden);
    if (d.type == entry::kCodeType) {
      w.Int("load", d.load);
      if (d.exec)
        w.Int("exec", *d.exec);
      else
        w.Null("exec");
    }
    if (d.type == entry::kBasicType) {
      if (d.autorunLine)
        w.Int("autorun", *d.autorunLine);
      else
        w.Null("autorun");
    }
    if (d.type == entry::kScreenType) w.Int("mode", d.screenMode);
    w.Bool("auto", d.IsAuto());
    w.Close();
  }
  w.CloseArray();
  w.Close();
  w.Finish();
}

std::string ListingJson(const Document& doc, std::string_view path, const ImageFormat& format,
                        const std::vector<ListingRow>& rows, bool hashes) {
  std::string out;
  AppendListingJson(out, doc, path, format, rows, hashes);
  return out;
}

std::string CheckJson(const Document& doc, std::string_view path, const std::vector<Damage>& damage) {
  std::string out;
  Writer w(out);
  w.Open();
  ImageFields(w, path);
  w.Utf8OrNull("warning", NotSamDiskText(doc));
  w.Bool("damaged", !damage.empty());
  w.OpenArray("findings");
  for (const Damage& d : damage) {
    w.Next();
    w.Open();
    FileIdentity(w, d.slot, d.name);
    w.Latin1("damage", d.problem);
    w.Close();
  }
  w.CloseArray();
  AddBoot(w, doc);
  w.Close();
  w.Finish();
  return out;
}

}  // namespace pk
