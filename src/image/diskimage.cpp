#include "image/diskimage.h"

namespace pk {

// The edge addresses of the disk, checked once at compile time.
static_assert(SectorOffset(0x00, 1) == 0);
static_assert(SectorOffset(0x4F, 10) == 409'088);
static_assert(SectorOffset(0x80, 1) == 409'600);
static_assert(SectorOffset(0xCF, 10) == 818'688 && IsInsideImage(0xCF, 10));
static_assert(SectorOffset(0xD0, 1) == 819'200 && !IsInsideImage(0xD0, 1));
static_assert(SectorOffset(0x00, 0) == -512 && !IsInsideImage(0x00, 0));

}  // namespace pk
