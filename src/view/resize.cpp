/*
 * Resamples RGB pictures through stb_image_resize, which is compiled into this one source. The
 * caller's picture is only read, and a failure in the library becomes an exception.
 */
#include "view/resize.h"

#include <stdexcept>

// stb's implementation lives in this one file, its functions private to it.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb_image_resize.h>
#pragma GCC diagnostic pop

namespace pk {

Picture ResizePicture(const Picture& picture, int width, int height) {
  Picture out;
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // The zero strides mean rows packed without padding, as Picture stores them. The output must
  // already have its full size, since stb writes straight into it.
  if (!stbir_resize_uint8_srgb(picture.rgb.data(), picture.width, picture.height, 0, out.rgb.data(), width, height, 0,
                               3, STBIR_ALPHA_CHANNEL_NONE, 0))
    throw std::runtime_error("the picture could not be resized");
  return out;
}

}  // namespace pk
