// Test programs built for Node start with the umask a POSIX shell would give them: emscripten's C
// library starts at 0777, so every file they made had mode 0000.
#include <sys/stat.h>

namespace {
const bool g_umaskSet = (::umask(022), true);
}  // namespace
