// libFuzzer target over SAM BASIC both ways. The input is a listing as text: what the tokenizer
// takes must list without fault, and that listing must tokenize again to the very same program
// (text -> program -> listing -> program is stable). The same bytes are also listed as a program,
// plain and as MasterBASIC's compressed form, which must never read outside them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_require.h"
#include "samfs/text.h"
#include "view/basic.h"
#include "view/basictokens.h"

using pk::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  static_cast<void>(pk::ListBasic(bytes));
  static_cast<void>(pk::ListBasic(bytes, pk::Compression::ByteRuns));

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const pk::Outcome<std::vector<std::uint8_t>> program = pk::TokenizeBasic(text);
  if (!program) return 0;
  // The round trip is asked of the listing's own alphabet: printable ASCII, line ends, {N} escapes,
  // and the pound and copyright signs in UTF-8. Other 8-bit text is only run through.
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = data[i];
    if (c == '\n' || (c >= 0x20 && c < 0x7F)) continue;
    if (c == 0xC2 && i + 1 < size && (data[i + 1] == 0xA3 || data[i + 1] == 0xA9)) {
      ++i;
      continue;
    }
    return 0;
  }
  const pk::BasicListing listing = pk::ListBasic(*program);
  if (!listing.Valid()) std::fprintf(stderr, "%s\n", listing.problem.c_str());
  Require(listing.Valid(), "a tokenized program lists without fault");
  std::string again;
  for (const std::string& line : listing.lines) again += pk::Latin1ToUtf8(line) + "\n";
  const pk::Outcome<std::vector<std::uint8_t>> reread = pk::TokenizeBasic(again);
  if (!reread) std::fprintf(stderr, "%s\n", reread.Message().c_str());
  Require(static_cast<bool>(reread), "a listing tokenizes again");
  Require(*reread == *program, "the listing tokenizes to the same program");
  return 0;
}
