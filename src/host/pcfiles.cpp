#include "host/pcfiles.h"

#include <vector>

#include "platform/clock.h"
#include "platform/displayname.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "samfs/text.h"

namespace pk {

AddResult SaveSamFile(Document& doc, const std::string& pcPath) {
  const std::vector<std::uint8_t> content = ReadWholeFile(pcPath);
  const std::string name = Utf8ToLatin1(LastComponent(DisplayFileName(pcPath)));
  return AddSamFile(doc, content, name, LocalTime::From(LocalClock()));
}

}  // namespace pk
