// The browser page's way into the core: plain C functions over bytes in the module's memory.
// The page copies a file's bytes in (HEAPU8.set at a pointer from pk_alloc), calls a function,
// and reads the answer back: a text (pk_text, UTF-8, JSON where it has parts) and for some calls
// bytes (pk_bytes, pk_bytes_size). Nothing here touches files, locks or signals: every image and
// PC file comes and goes as bytes, the clock is the browser's.
//
// Each open image is a tab with a number. Every change first keeps the image's bytes, so that
// the page can take changes back one by one (pk_undo).

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/addpcfile.h"
#include "host/pcfiles.h"
#include "host/pcnames.h"
#include "image/imagefile.h"
#include "report/json.h"
#include "samfs/boot.h"
#include "samfs/check.h"
#include "samfs/directory.h"
#include "samfs/diskname.h"
#include "samfs/files.h"
#include "samfs/newimage.h"
#include "samfs/samfile.h"
#include "samfs/summary.h"
#include "samfs/text.h"
#include "samfs/typedfile.h"
#include "view/hexview.h"
#include "view/view.h"

namespace {

using namespace pk;

// How many changes of one image the page can take back.
constexpr std::size_t kUndoSteps = 100;

struct Tab {
  Document doc;
  std::string name;  // the PC file name it was opened from, or the one a new disk proposes
  ImageFormat format;
  std::vector<ListingRow> rows;
  struct Step {
    std::vector<std::uint8_t> image;
    bool modified;
  };
  std::deque<Step> undo;
  // Inside a group of changes that undo takes back as one (several files deleted at once).
  bool grouped = false;
};

std::map<int, std::unique_ptr<Tab>> g_tabs;
int g_nextTab = 1;
std::string g_text;
std::vector<std::uint8_t> g_bytes;

Tab* Find(int tab) {
  const auto it = g_tabs.find(tab);
  return it == g_tabs.end() ? nullptr : it->second.get();
}

void Json(std::string& out, std::string_view utf8) {
  out += JsonString(utf8);
}
void JsonLatin1(std::string& out, std::string_view bytes) {
  out += pk::JsonLatin1(bytes);
}

// The answer of a refused request: its message (8-bit, as the core gives it) as UTF-8 text.
int Refused(const std::string& message) {
  g_text = Latin1ToUtf8(message);
  return 0;
}

void KeepForUndo(Tab& t) {
  if (t.grouped) return;
  const auto bytes = t.doc.DiskImage.bytes();
  t.undo.push_back({std::vector<std::uint8_t>(bytes.begin(), bytes.end()), t.doc.ImageModified});
  if (t.undo.size() > kUndoSteps) t.undo.pop_front();
}

// A change that was refused changed nothing: its undo step goes again.
int Done(Tab& t, bool ok) {
  if (!ok && !t.grouped && !t.undo.empty()) t.undo.pop_back();
  return ok ? 1 : 0;
}

void Relist(Tab& t) {
  t.rows = ScanDirectory(t.doc);
}

bool ValidRow(const Tab& t, int row) {
  return row >= 0 && static_cast<std::size_t>(row) < t.rows.size();
}

// The notes of an add, one a line, as the page shows the note.
AddResult WithNotes(AddedPcFile added) {
  for (const std::string& note : added.notes)
    added.result.nameNote += (added.result.nameNote.empty() ? "" : "\n") + note;
  return std::move(added.result);
}

// What an add did, for the page: the new file's row, and a note when the name was changed.
std::string AddedText(const AddResult& added) {
  std::string out = "{\"row\":" + std::to_string(added.row) + ",\"note\":";
  if (added.nameNote.empty()) {
    out += "null";
  } else {
    Json(out, added.nameNote);
  }
  return out + "}";
}

std::span<const std::uint8_t> Bytes(const std::uint8_t* data, int size) {
  return {data, static_cast<std::size_t>(size < 0 ? 0 : size)};
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* pk_alloc(int size) {
  return static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size > 0 ? size : 1)));
}
EMSCRIPTEN_KEEPALIVE void pk_free(std::uint8_t* p) {
  std::free(p);
}
EMSCRIPTEN_KEEPALIVE const char* pk_text() {
  return g_text.c_str();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pk_bytes() {
  return g_bytes.data();
}
EMSCRIPTEN_KEEPALIVE int pk_bytes_size() {
  return static_cast<int>(g_bytes.size());
}

// Opens an image file's bytes under its PC name: the tab's number, or 0 with the reason.
EMSCRIPTEN_KEEPALIVE int pk_open(const std::uint8_t* data, int size, const char* name) {
  auto t = std::make_unique<Tab>();
  t->name = name;
  CloseImage(t->doc);
  const LoadOutcome outcome = DecodeImageFile(t->name, Bytes(data, size), t->doc.DiskImage);
  if (!outcome) return Refused(t->name + ": Invalid diskimage: " + outcome.Message());
  MarkLoadedFromFile(t->doc, t->name);
  t->format = *outcome;
  Relist(*t);
  const int id = g_nextTab++;
  g_tabs[id] = std::move(t);
  return id;
}

// A new empty disk of the flavour (0 SAMDOS, 1 MasterDOS) and name (UTF-8).
EMSCRIPTEN_KEEPALIVE int pk_new(int dosFormat, const char* diskName) {
  const Outcome<std::string> name = TypedFileName(diskName);
  if (!name) return Refused(name.Message());
  auto t = std::make_unique<Tab>();
  if (const Outcome<> made = NewDiskImage(t->doc, dosFormat, *name); !made) return Refused(made.Message());
  t->name = t->doc.ImageFileName;
  t->format = ImageFormat{Container::Dsk, false};
  Relist(*t);
  const int id = g_nextTab++;
  g_tabs[id] = std::move(t);
  return id;
}

EMSCRIPTEN_KEEPALIVE void pk_close(int tab) {
  g_tabs.erase(tab);
}

// The listing as `ls --json` gives it, in pk_text.
EMSCRIPTEN_KEEPALIVE int pk_listing(int tab) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  g_text = ListingJson(t->doc, t->name, t->format, t->rows);
  return 1;
}

// Whether the image has unsaved changes and how many can be taken back: {"modified":B,"undo":N}.
EMSCRIPTEN_KEEPALIVE int pk_state(int tab) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  g_text = std::string("{\"modified\":") + (t->doc.ImageModified ? "true" : "false") +
           ",\"undo\":" + std::to_string(t->undo.size()) + "}";
  return 1;
}

// The image file's bytes under a PC name, in the container the name chooses (as a save under that
// name writes it), in pk_bytes. The tab takes the name.
EMSCRIPTEN_KEEPALIVE int pk_save(int tab, const char* name) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  t->name = name;
  const SaveForm form = SaveFormFor(t->name);
  g_bytes = EncodeImageFile(form, t->doc.DiskImage);
  t->doc.ImageFileName = t->name;
  MarkSaved(t->doc);
  t->format = ImageFormat{form.container, form.compressed};
  return 1;
}

// The name a save proposes for a form: the tab's name with that form's extension.
EMSCRIPTEN_KEEPALIVE int pk_save_forms() {
  g_text = "[";
  bool first = true;
  for (const SaveForm form : SaveForms()) {
    g_text += first ? "{\"caption\":" : ",{\"caption\":";
    Json(g_text, SaveFormCaption(form));
    g_text += ",\"suffix\":";
    Json(g_text, SaveFormSuffix(form));
    g_text += "}";
    first = false;
  }
  g_text += "]";
  return 1;
}

// The content of row `row` as a PC file (with the SAM header kept whole when asked), in pk_bytes,
// and its PC name in pk_text.
EMSCRIPTEN_KEEPALIVE int pk_extract(int tab, int row, int whole) {
  Tab* t = Find(tab);
  if (!t || !ValidRow(*t, row)) return Refused("no such file");
  const int slot = t->rows[static_cast<std::size_t>(row)].slot;
  g_bytes = whole ? EncodeSamFile(CopyOfSamFile(t->doc, slot)) : ExtractSamFile(t->doc, slot);
  g_text = PcFileName(t->rows[static_cast<std::size_t>(row)].name) + (whole ? std::string(kSamFileSuffix) : "");
  return 1;
}

// The PC names under which rows are extracted together (a JSON array in pk_text); the rows come
// as a list of numbers at `rows`.
EMSCRIPTEN_KEEPALIVE int pk_extract_names(int tab, const int* rows, int count, int whole) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    if (!ValidRow(*t, rows[i])) return Refused("no such file");
    names.push_back(t->rows[static_cast<std::size_t>(rows[i])].name);
  }
  g_text = "[";
  bool first = true;
  for (const std::string& pc : UniquePcNames(names)) {
    if (!first) g_text += ',';
    Json(g_text, pc + (whole ? std::string(kSamFileSuffix) : ""));
    first = false;
  }
  g_text += "]";
  return 1;
}

// Adds a PC file by its bytes and PC name (UTF-8), as an add from the PC does: a file kept whole
// with its SAM header goes back as it was, anything else goes in as CODE under a name made from
// the PC name. pk_text: {"row":N,"note":...} or the refusal.
EMSCRIPTEN_KEEPALIVE int pk_add(int tab, const std::uint8_t* data, int size, const char* pcName) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  KeepForUndo(*t);
  const Outcome<AddedPcFile> added = AddPcFileBytes(t->doc, Bytes(data, size), pcName, AddRequest{});
  if (!added) return Done(*t, Refused(added.Message()));
  Relist(*t);
  g_text = AddedText(WithNotes(*added));
  return Done(*t, true);
}

// Adds a PC file as a typed SAM file of type 16 BASIC, 17 and 18 arrays, 19 CODE or 20 SCREEN$,
// its content as it is (`convert` 0), a BASIC listing to tokenize (1; a tokenized program stays as
// it is) or a PNG picture to make into a screen of the mode (2: scaled to fit when `fit`, dithered
// by `dither` 0 none, 1 Floyd-Steinberg, 2 ordered); `samName` UTF-8, empty for a name from the
// PC name; exec and autorun -1 for none.
EMSCRIPTEN_KEEPALIVE int pk_add_typed(int tab, const std::uint8_t* data, int size, const char* pcName,
                                      const char* samName, int type, int convert, int load, int exec, int autorun,
                                      int mode, int protect, int hidden, int autoRun, int fit, int dither) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  AddRequest request;
  FileSpec& spec = request.spec;
  spec.type = type;
  spec.load = static_cast<std::uint32_t>(load);
  if (exec >= 0) spec.exec = static_cast<std::uint32_t>(exec);
  if (autorun >= 0) spec.autorunLine = static_cast<unsigned>(autorun);
  spec.screenMode = mode;
  spec.protect = protect != 0;
  spec.hidden = hidden != 0;
  spec.autoRun = autoRun != 0;
  if (convert == 1) request.content = AddRequest::Content::Basic;
  if (convert == 2) request.content = AddRequest::Content::Picture;
  request.screen.mode = mode;
  request.screen.fit = fit != 0;
  request.screen.dither = dither == 1 ? Dither::FloydSteinberg : dither == 2 ? Dither::Ordered : Dither::None;
  if (samName) request.name = samName;
  KeepForUndo(*t);
  const Outcome<AddedPcFile> added = AddPcFileBytes(t->doc, Bytes(data, size), pcName, request);
  if (!added) return Done(*t, Refused(added.Message()));
  Relist(*t);
  g_text = AddedText(WithNotes(*added));
  return Done(*t, true);
}

// The screen a picture would become (the very conversion pk_add_typed makes with convert 2),
// shown as the viewer shows it: RGBA at 512 x 384 in pk_bytes, its size in pk_text as
// {"width":W,"height":H}; or why the picture cannot become one.
EMSCRIPTEN_KEEPALIVE int pk_preview(const std::uint8_t* data, int size, int mode, int fit, int dither) {
  AddRequest request;
  request.content = AddRequest::Content::Picture;
  request.screen.mode = mode;
  request.screen.fit = fit != 0;
  request.screen.dither = dither == 1 ? Dither::FloydSteinberg : dither == 2 ? Dither::Ordered : Dither::None;
  const auto bytes = Bytes(data, size);
  const Outcome<std::vector<std::uint8_t>> screen =
      ConvertPcFileContent(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), request);
  if (!screen) return Refused(screen.Message());
  ScreenFormat format;
  format.modeByte = mode - 1;
  const Picture shown = ScaleForDisplay(RenderScreen(*screen, format).picture);
  g_bytes.resize(static_cast<std::size_t>(shown.width) * shown.height * 4);
  for (std::size_t i = 0, j = 0; i < shown.rgb.size(); i += 3, j += 4) {
    g_bytes[j] = shown.rgb[i];
    g_bytes[j + 1] = shown.rgb[i + 1];
    g_bytes[j + 2] = shown.rgb[i + 2];
    g_bytes[j + 3] = 255;
  }
  g_text = "{\"width\":" + std::to_string(shown.width) + ",\"height\":" + std::to_string(shown.height) + "}";
  return 1;
}

// Copies row `row` of one image whole into another.
EMSCRIPTEN_KEEPALIVE int pk_copy(int fromTab, int row, int toTab) {
  Tab* from = Find(fromTab);
  Tab* to = Find(toTab);
  if (!from || !to || !ValidRow(*from, row)) return Refused("no such file");
  if (from == to) return Refused("copying into the same image; use two images");
  KeepForUndo(*to);
  const Outcome<AddResult> added =
      AddSamFileCopy(to->doc, CopyOfSamFile(from->doc, from->rows[static_cast<std::size_t>(row)].slot));
  if (!added) return Done(*to, Refused(added.Message()));
  Relist(*to);
  g_text = AddedText(*added);
  return Done(*to, true);
}

EMSCRIPTEN_KEEPALIVE int pk_delete(int tab, int row) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  KeepForUndo(*t);
  if (const Outcome<> deleted = DeleteSamFile(t->doc, row); !deleted) return Done(*t, Refused(deleted.Message()));
  Relist(*t);
  return Done(*t, true);
}

EMSCRIPTEN_KEEPALIVE int pk_rename(int tab, int row, const char* typed) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  const Outcome<std::string> name = TypedFileName(TrimName(typed));
  if (!name) return Refused(name.Message());
  KeepForUndo(*t);
  if (const Outcome<std::string> renamed = RenameSamFile(t->doc, row, *name); !renamed)
    return Done(*t, Refused(renamed.Message()));
  Relist(*t);
  return Done(*t, true);
}

// The disk name (UTF-8) in pk_text, and its longest length in the answer.
EMSCRIPTEN_KEEPALIVE int pk_disk_name(int tab) {
  Tab* t = Find(tab);
  if (!t) return 0;
  g_text = FileNameForEditing(TrimName(t->doc.DiskName));
  return DiskNameMaxLength(t->doc);
}

EMSCRIPTEN_KEEPALIVE int pk_set_disk_name(int tab, const char* typed) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  const Outcome<std::string> name = TypedFileName(typed);
  if (!name) return Refused(name.Message());
  if (name->size() > static_cast<std::size_t>(DiskNameMaxLength(t->doc)))
    return Refused("a disk name holds " + std::to_string(DiskNameMaxLength(t->doc)) + " characters");
  if (const Outcome<> checked = CheckDiskName(t->doc.DosFormat, *name); !checked) return Refused(checked.Message());
  KeepForUndo(*t);
  if (const Outcome<> named = ChangeDiskName(t->doc, *name); !named) return Done(*t, Refused(named.Message()));
  Relist(*t);
  return Done(*t, true);
}

// The properties of a file (JSON in pk_text).
EMSCRIPTEN_KEEPALIVE int pk_properties(int tab, int row) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  const Outcome<FileProperties> p = ReadFileProperties(t->doc, row);
  if (!p) return Refused(p.Message());
  g_text = "{\"name\":";
  Json(g_text, p->name);
  g_text += ",\"type\":" + std::to_string(p->type) + ",\"protected\":" + (p->protect ? "true" : "false") +
            ",\"hidden\":" + (p->hidden ? "true" : "false") + ",\"load\":" + std::to_string(p->load) +
            ",\"exec\":" + (p->exec ? std::to_string(*p->exec) : "null") +
            ",\"autorun\":" + (p->autorunLine ? std::to_string(*p->autorunLine) : "null") +
            ",\"mode\":" + std::to_string(p->screenMode) + "}";
  return 1;
}

// Gives a file new properties; pk_text then holds a warning about running after booting, or "".
EMSCRIPTEN_KEEPALIVE int pk_set_properties(int tab, int row, const char* typedName, int type, int protect, int hidden,
                                           int load, int exec, int autorun, int mode) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  Outcome<FileProperties> p = ReadFileProperties(t->doc, row);
  if (!p) return Refused(p.Message());
  // As typed: the properties keep it to the rule for names.
  p->name = typedName ? typedName : "";
  p->type = type;
  p->protect = protect != 0;
  p->hidden = hidden != 0;
  p->load = static_cast<std::uint32_t>(load);
  p->exec = exec >= 0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(exec)) : std::nullopt;
  p->autorunLine = autorun >= 0 ? std::optional<unsigned>(static_cast<unsigned>(autorun)) : std::nullopt;
  p->screenMode = mode;
  KeepForUndo(*t);
  if (const Outcome<> written = WriteFileProperties(t->doc, row, *p); !written)
    return Done(*t, Refused(written.Message()));
  Relist(*t);
  g_text = Latin1ToUtf8(AutoRunWarning(t->doc, row));
  return Done(*t, true);
}

// Makes the disk boot with a DOS file's bytes; pk_text then says what it runs.
EMSCRIPTEN_KEEPALIVE int pk_boot(int tab, const std::uint8_t* data, int size, const char* pcName) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  KeepForUndo(*t);
  const Outcome<std::string> made = MakeBootableFromPcFileBytes(t->doc, Bytes(data, size), pcName, "");
  if (!made) return Done(*t, Refused(made.Message()));
  Relist(*t);
  g_text = Latin1ToUtf8(*made);
  return Done(*t, true);
}

// What check says of the disk, one finding a line, in pk_text; 1 when nothing is damaged.
EMSCRIPTEN_KEEPALIVE int pk_check(int tab) {
  Tab* t = Find(tab);
  if (!t) return Refused("no such image");
  const std::vector<Damage> damage = CheckDisk(t->doc);
  g_text.clear();
  if (const std::string warning = NotSamDiskText(t->doc); !warning.empty()) g_text += warning + "\n";
  if (damage.empty()) g_text += "no damage found\n";
  for (const Damage& d : damage) g_text += Latin1ToUtf8(DamageLine(d)) + "\n";
  g_text += Latin1ToUtf8(BootReport(t->doc)) + "\n";
  return damage.empty() ? 1 : 0;
}

// A file as the viewer shows it. pk_text: {"kind":"picture"|"listing"|"bytes","lines":[...],
// "problem":...,"damage":...,"width":W,"height":H,"mode":M}; a picture's pixels are in pk_bytes
// as RGBA at the size the SAM shows it (512 x 384).
EMSCRIPTEN_KEEPALIVE int pk_view(int tab, int row, int asBytes) {
  Tab* t = Find(tab);
  if (!t || !ValidRow(*t, row)) return Refused("no such file");
  const FileView view = ViewSamFile(t->doc, t->rows[static_cast<std::size_t>(row)].slot, asBytes != 0);
  g_bytes.clear();
  std::vector<std::string> lines;
  std::string problem;
  const char* kind = "bytes";
  int width = 0, height = 0;
  if (view.kind == ViewKind::Picture && view.screen.Valid()) {
    kind = "picture";
    const Picture shown = ScaleForDisplay(view.screen.picture);
    width = shown.width;
    height = shown.height;
    g_bytes.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0, j = 0; i < shown.rgb.size(); i += 3, j += 4) {
      g_bytes[j] = shown.rgb[i];
      g_bytes[j + 1] = shown.rgb[i + 1];
      g_bytes[j + 2] = shown.rgb[i + 2];
      g_bytes[j + 3] = 255;
    }
  } else if (view.kind == ViewKind::Listing) {
    kind = "listing";
    lines = view.listing.lines;
    problem = view.listing.problem;
  } else {
    if (view.kind == ViewKind::Picture) problem = view.screen.problem;
  }
  if (std::string(kind) == "bytes" && view.kind != ViewKind::Listing) lines = HexView(view.content);
  g_text = std::string("{\"kind\":\"") + kind + "\",\"width\":" + std::to_string(width) +
           ",\"height\":" + std::to_string(height) + ",\"mode\":" + std::to_string(view.screen.mode) + ",\"problem\":";
  JsonLatin1(g_text, problem);
  g_text += ",\"damage\":";
  JsonLatin1(g_text, view.damage);
  g_text += ",\"lines\":[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) g_text += ',';
    JsonLatin1(g_text, lines[i]);
  }
  g_text += "]}";
  return 1;
}

// The changes until pk_group_end are one step for undo; a group that changed nothing is none.
EMSCRIPTEN_KEEPALIVE int pk_group_begin(int tab) {
  Tab* t = Find(tab);
  if (!t || t->grouped) return 0;
  KeepForUndo(*t);
  t->grouped = true;
  return 1;
}

EMSCRIPTEN_KEEPALIVE int pk_group_end(int tab) {
  Tab* t = Find(tab);
  if (!t || !t->grouped) return 0;
  t->grouped = false;
  const auto bytes = t->doc.DiskImage.bytes();
  if (!t->undo.empty() && std::equal(bytes.begin(), bytes.end(), t->undo.back().image.begin())) t->undo.pop_back();
  return 1;
}

// Takes the last change back; 0 when there is none.
EMSCRIPTEN_KEEPALIVE int pk_undo(int tab) {
  Tab* t = Find(tab);
  if (!t || t->undo.empty()) return 0;
  const Tab::Step step = std::move(t->undo.back());
  t->undo.pop_back();
  std::memcpy(t->doc.DiskImage.data(), step.image.data(), step.image.size());
  if (step.modified) {
    MarkModified(t->doc);
  } else {
    MarkSaved(t->doc);
  }
  Relist(*t);
  return 1;
}

}  // extern "C"
