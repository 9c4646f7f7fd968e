#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every kind of image file the program knows, in one table: what it is called, the extension its
// files have, how big a file of it is and whether a save writes it. Reading and saving image
// files, the window's file dialogs, the desktop's file types and the command-line tool's help all
// read this table, so that a new kind of file is one new row.
namespace pk {

// The kinds of image file. DSK and MGT are the same raw layout, told apart by name.
enum class Container { Dsk, Mgt, Sad, ExtendedCpcDsk, CpcDsk };

// How the disk's bytes lie in a file of the kind.
enum class Layout {
  Raw,  // the tracks of the two sides in turn, nothing else
  Sad,  // a 22-byte header, then all of side 0, then all of side 1
  Cpc,  // the emulators' track-by-track blocks with sector lists
};

struct ContainerKind {
  Container container;
  const char* name;       // "DSK", "MGT", "SAD", "EDSK", "CPC DSK"
  const char* extension;  // what files of the kind are called (lower case; any case matches)
  Layout layout;
  std::uint32_t fileSize;   // the size of a whole standard file of the kind; 0 when it varies
  const char* saveCaption;  // how the save dialog names it; null for a kind that is only read
};

// The table, in the order the dialogs list the kinds.
std::span<const ContainerKind> Containers();
const ContainerKind& KindOf(Container container);
const char* ContainerName(Container container);

// What a file holds whose name has the extension of no written kind, on saving and loading alike.
inline constexpr Container kDefaultContainer = Container::Sad;
// The extension of gzip-compressed files, after the extension of the kind they hold.
inline constexpr std::string_view kGzipExtension = ".gz";

// The extensions of image files, each once, in table order: ".dsk", ".mgt", ".sad".
std::vector<std::string_view> ImageExtensions();
// The extensions of the kinds with this layout, each once.
std::vector<std::string_view> ImageExtensions(Layout layout);

// A form a save can write: a written kind, plain or gzip-compressed.
struct SaveForm {
  Container container = kDefaultContainer;
  bool compressed = false;
  friend bool operator==(const SaveForm&, const SaveForm&) = default;
};
// The forms in the order the save dialog offers them: each written kind plain, then each
// compressed.
std::vector<SaveForm> SaveForms();
// "DSK diskimage", "Compressed SAD diskimage".
std::string SaveFormCaption(SaveForm form);
// The extension a name without one receives, without its dot: "dsk", "sad.gz".
std::string SaveFormSuffix(SaveForm form);

}  // namespace pk
