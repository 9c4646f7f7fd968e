#pragma once

#include "view/screen.h"

namespace pk {

// The picture resampled to width x height (both at least 1) with stb_image_resize's default
// filters, the mixing done in linear light as sRGB pictures need.
Picture ResizePicture(const Picture& picture, int width, int height);

}  // namespace pk
