/*
 * Turns the bytes of a PC file into the content to store on the SAM disk. A BASIC request takes
 * precedence over a screen, and with neither the bytes pass through unchanged.
 */
#include "cli/typedcontent.h"

#include <string_view>
#include <utility>

#include "samfs/typedfile.h"
#include "view/basictokens.h"
#include "view/screenconvert.h"

namespace pk::cli {

Outcome<std::vector<std::uint8_t>> ContentFor(std::vector<std::uint8_t> pcContent, bool basic,
                                              const std::optional<ScreenOptions>& screen) {
  if (basic) {
    // A tokenized program goes in as it stands; anything else is taken for a listing.
    if (const Outcome<BasicContent> tokenized = ExamineBasicContent(pcContent); tokenized) {
      return pcContent;
    } else if (StartsWithBasicProgram(pcContent)) {
      // Bytes that begin like a program but fail the examination are refused with its reason;
      // tokenizing them as a listing would hide it.
      return Refuse(tokenized.Message());
    }
    return TokenizeBasic(std::string_view(reinterpret_cast<const char*>(pcContent.data()), pcContent.size()));
  }
  if (screen) return ScreenFromPictureFile(pcContent, *screen);
  return pcContent;
}

Outcome<std::vector<std::uint8_t>> ContentFor(std::vector<std::uint8_t> pcContent, bool basic, bool screen, int mode) {
  std::optional<ScreenOptions> options;
  // The other options keep their defaults.
  if (screen) options.emplace().mode = mode;
  return ContentFor(std::move(pcContent), basic, options);
}

}  // namespace pk::cli
