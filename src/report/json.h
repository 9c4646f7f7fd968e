#pragma once

// What programs read: the listing and the check of an image as JSON, the same for the
// command-line tool and the browser page. The fields are documented in README.md ("JSON for
// programs"); a change adds fields and leaves the others as they are, or raises kJsonSchema.

#include <string>
#include <string_view>
#include <vector>

#include "image/imagefile.h"
#include "samfs/check.h"
#include "samfs/document.h"
#include "samfs/listing.h"

namespace pk {

// The "schema" field of every document.
inline constexpr int kJsonSchema = 1;

// A text as a JSON string, quotes and all: UTF-8 as it is (a text that is not valid UTF-8 is
// read as Latin-1), with every control character escaped, C0, DEL and C1 alike, so that nothing
// in it acts on a terminal that shows it.
std::string JsonString(std::string_view utf8);
// The same for 8-bit disk text (byte value = character code).
std::string JsonLatin1(std::string_view bytes);

// The image as one JSON object on one line (no line end): the disk's facts and every listed file.
// `hashes` adds the content hashes of the disk and of each file.
std::string ListingJson(const Document& doc, std::string_view path, const ImageFormat& format,
                        const std::vector<ListingRow>& rows, bool hashes = false);
// The same added to the end of `out`.
void AppendListingJson(std::string& out, const Document& doc, std::string_view path, const ImageFormat& format,
                       const std::vector<ListingRow>& rows, bool hashes = false);

// What `check` finds in the image as one JSON object on one line: each finding shaped as a file
// of the listing, and whether the disk boots.
std::string CheckJson(const Document& doc, std::string_view path, const std::vector<Damage>& damage);

}  // namespace pk
