#pragma once

#include <vector>

namespace kestrune::platform {

// A PNG of `width` x `height` pixels from rows of RGBA bytes, top row first (stored without
// compression: icons are small). Empty when the sizes do not match the pixels.
std::vector<unsigned char> EncodePng(int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace kestrune::platform
