// libFuzzer target over the PNG reader: any bytes as a PNG file. A picture it accepts stays within
// its limits, and written back (as the viewer writes pictures) reads back the same.
#include <cstdint>
#include <span>

#include "fuzz_require.h"
#include "view/png.h"

using pk::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const pk::Outcome<pk::RgbaPicture> picture = pk::DecodePng(std::span(data, size));
  if (!picture) {
    Require(!picture.Message().empty(), "a refusal says why");
    return 0;
  }
  const auto& p = *picture;
  Require(p.width > 0 && p.height > 0 && static_cast<std::uint32_t>(p.width) <= pk::kMaxPngSide &&
              static_cast<std::uint32_t>(p.height) <= pk::kMaxPngSide,
          "sides within the limit");
  Require(p.rgba.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4,
          "four bytes a pixel");
  // Small pictures only: encoding is not what is fuzzed here.
  if (static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) > 64 * 64) return 0;
  const pk::Picture opaque = pk::OverBackground(p, pk::Rgb{0, 0, 0});
  const pk::Outcome<pk::RgbaPicture> again = pk::DecodePng(pk::EncodePng(opaque, {1}));
  Require(static_cast<bool>(again), "a written picture reads back");
  const pk::Picture back = pk::OverBackground(*again, pk::Rgb{0, 0, 0});
  Require(back == opaque, "a written picture reads back the same");
  return 0;
}
