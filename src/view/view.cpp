/*
 * Turns one directory slot of a disk image into something to show: the extracted bytes, a note on
 * chain damage and, by type code, a rendered screen or a BASIC listing. Content and damage are
 * filled in whatever the kind, so a caller can fall back to the bytes.
 */
#include "view/view.h"

#include <algorithm>
#include <span>

#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/screenmodes.h"

namespace pk {

ViewKind ViewKindFor(int typeCode) {
  switch (typeCode) {
    case kTypeScreen:
    case kTypeZxScreen:
      return ViewKind::Picture;
    case kTypeSamBasic:
      return ViewKind::Listing;
    default:
      return ViewKind::Bytes;
  }
}

FileView ViewSamFile(const Document& doc, int slot, bool asBytes) {
  const std::uint8_t* e = entry::At(doc, slot);
  FileView view;
  view.content = ExtractSamFile(doc, slot);
  view.damage = ChainDamage(doc, slot);
  view.kind = asBytes ? ViewKind::Bytes : ViewKindFor(entry::TypeCode(e));
  if (view.kind == ViewKind::Picture) {
    const ScreenFormat format = ScreenFormatOf(e);
    view.screen = RenderScreen(view.content, format);
    // A damaged file whose palette came back as zeros (where its chain ends) would show solid
    // black: its pixels with the mode's own colours instead, and a word that says so.
    if (!view.damage.empty() && view.screen.Valid() && format.type == kTypeScreen &&
        format.compression == Compression::None) {
      // modeByte counts from 0 and modes from 1, so modeByte 3 looks up mode 4. The palette starts
      // right after the display bytes.
      const std::size_t display = ScreenMode(format.modeByte + 1).displayBytes;
      // The size test must come first: it keeps the 16-byte scan inside the content when the file
      // is cut short.
      if (view.content.size() >= display + 16 &&
          std::all_of(view.content.begin() + std::ptrdiff_t(display), view.content.begin() + std::ptrdiff_t(display) + 16,
                      [](std::uint8_t b) { return b == 0; })) {
        // Passing the display bytes alone leaves the zeroed palette out of the rendering.
        view.screen = RenderScreen(std::span<const std::uint8_t>(view.content.data(), display), format);
        view.screen.note = "Its palette was lost with the damage: shown with mode " +
                           std::to_string(format.modeByte + 1) + "'s default colours.";
      }
    }
  }
  if (view.kind == ViewKind::Listing) view.listing = ListBasic(view.content, CompressionOf(e));
  // Set apart from the kind, so a CODE file's offsets count from its load address with asBytes
  // too; other types keep 0.
  if (entry::TypeCode(e) == entry::kCodeType) view.origin = DirEntry::Read(e).load;
  return view;
}

}  // namespace pk
