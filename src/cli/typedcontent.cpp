#include "cli/typedcontent.h"

#include <string_view>

#include "samfs/typedfile.h"
#include "view/basictokens.h"

namespace pk::cli {

Outcome<std::vector<std::uint8_t>> ContentFor(std::vector<std::uint8_t> pcContent, bool basic, bool screen, int mode) {
  (void)screen;
  (void)mode;
  if (basic) {
    // A tokenized program goes in as it stands; anything else is taken for a listing.
    if (ExamineBasicContent(pcContent)) return pcContent;
    return TokenizeBasic(std::string_view(reinterpret_cast<const char*>(pcContent.data()), pcContent.size()));
  }
  return pcContent;
}

}  // namespace pk::cli
