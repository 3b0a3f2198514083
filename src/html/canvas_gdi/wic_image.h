#pragma once

#include <optional>
#include <vector>

#include "html/canvas_gdi/raster.h"

namespace kestrune::html::canvas_gdi {

// Pictures larger than this on either side are not decoded: the bytes come from pages and
// devices, and a forged header must not make us allocate gigabytes.
inline constexpr int kMaxPictureSide = 8192;

// A PNG decoded with WIC (the Windows Imaging Component, which Wine provides as well) into
// premultiplied pixels; none when the bytes are not a PNG that WIC reads.
std::optional<Pixmap> DecodePng(const std::vector<unsigned char>& bytes);

}  // namespace kestrune::html::canvas_gdi
