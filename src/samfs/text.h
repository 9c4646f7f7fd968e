#pragma once

#include <string>
#include <string_view>

#include "base/outcome.h"

namespace pk {

// Removes every byte of code 0x20 or less from both ends.
std::string TrimName(std::string_view name);

// Texts on the disk are 8-bit: byte value = character code (Latin-1), both ways.
std::string Latin1ToUtf8(std::string_view bytes);
// UTF-8 to 8-bit bytes; a character above U+00FF becomes one "?", and so does each broken
// sequence (a stray byte, a cut or overlong sequence).
std::string Utf8ToLatin1(std::string_view utf8);

// True for the control characters of 8-bit text: C0, DEL and C1.
constexpr bool IsControl(unsigned char c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A disk text (8-bit bytes) made safe to print on a terminal or show in a line of text: UTF-8,
// each control character shown as "?", so that no byte from a disk can act on the terminal.
std::string PrintableText(std::string_view bytes);

// A text of this system (a path or a message that holds one: UTF-8) made safe to print on a
// terminal the same way: each control character (C0, DEL, C1) and each byte that is not part of
// well-formed UTF-8 shown as "?". Well-formed text without control characters is kept as it is.
std::string PrintableHostText(std::string_view utf8);

// True when the bytes are well-formed UTF-8: no stray or cut sequences, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The disk's half of PcFileName (host/pcnames.h): a SAM name (8-bit bytes in, 8-bit bytes out)
// that cannot leave the folder it is written to: path separators ("/" and "\\") and control characters (C0, DEL, C1)
// become "_", and "", "." or ".." become "_". Blanks and every other byte are kept.
std::string SafePcFileName(std::string_view samName);

// File names as the SAM shows them: printable ASCII, except that the SAM's character set has "£"
// where ASCII has "`" (0x60) and "©" where ASCII has DEL (0x7F).
//
// A name typed by the user (UTF-8) as the 8-bit bytes the disk stores: printable ASCII as it is,
// "£" as 0x60 and "©" as 0x7F. "`" is refused (the SAM would show "£"), and so is every other
// character, named in the refusal. Blanks are kept; trimming and length are the caller's.
Outcome<std::string> TypedFileName(std::string_view utf8);
// The one rule for a file name the user gives (UTF-8), for every command and dialog that names a
// file: blanks at both ends dropped, stored as TypedFileName stores it, at most 10 characters.
// Refuses what TypedFileName refuses, an empty name and a longer one.
Outcome<std::string> GivenFileName(std::string_view utf8);
// A stored file name (8-bit bytes) as text to edit (UTF-8), the way back of TypedFileName.
std::string FileNameForEditing(std::string_view bytes);
// The SAM name for a PC file's name (UTF-8): as TypedFileName stores it, with "_" for each
// character the SAM cannot show, cut to the 10 characters a name holds.
std::string SamNameOfPcFile(std::string_view utf8);

}  // namespace pk
