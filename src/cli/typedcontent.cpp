#include "cli/typedcontent.h"

#include "samfs/typedfile.h"

namespace pk::cli {

Outcome<std::vector<std::uint8_t>> ContentFor(std::vector<std::uint8_t> pcContent, bool basic, bool screen, int mode) {
  (void)screen;
  (void)mode;
  if (basic && !ExamineBasicContent(pcContent)) {
    return Refuse("not a tokenized SAM BASIC program");
  }
  return pcContent;
}

}  // namespace pk::cli
