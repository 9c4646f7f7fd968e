#include "cli/typedcontent.h"

#include <string_view>

#include "samfs/typedfile.h"
#include "view/basictokens.h"
#include "view/png.h"
#include "view/screenconvert.h"

namespace pk::cli {

Outcome<std::vector<std::uint8_t>> ContentFor(std::vector<std::uint8_t> pcContent, bool basic, bool screen, int mode) {
  if (basic) {
    // A tokenized program goes in as it stands; anything else is taken for a listing.
    if (const Outcome<BasicContent> tokenized = ExamineBasicContent(pcContent); tokenized) {
      return pcContent;
    } else if (StartsWithBasicProgram(pcContent)) {
      return Refuse(tokenized.Message());
    }
    return TokenizeBasic(std::string_view(reinterpret_cast<const char*>(pcContent.data()), pcContent.size()));
  }
  if (screen) {
    const Outcome<RgbaPicture> picture = DecodePng(pcContent);
    if (!picture) return Refuse(picture.Message());
    return ScreenFromPicture(OverBackground(*picture, {}), mode);
  }
  return pcContent;
}

}  // namespace pk::cli
