#include "view/view.h"

#include "samfs/direntry.h"
#include "samfs/files.h"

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
  if (view.kind == ViewKind::Picture) view.screen = RenderScreen(view.content, ScreenFormatOf(e));
  if (view.kind == ViewKind::Listing) view.listing = ListBasic(view.content, CompressionOf(e));
  if (entry::TypeCode(e) == entry::kCodeType) view.origin = DirEntry::Read(e).load;
  return view;
}

}  // namespace pk
