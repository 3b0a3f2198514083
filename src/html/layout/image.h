#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "html/dom/geometry.h"

namespace kestrune::html::layout {

// A canvas's drawable form of a picture (a cairo surface, a GDI bitmap), decoded once.
class CanvasImage {
 public:
  virtual ~CanvasImage() = default;
};

// A picture the page refers to: its encoded bytes, its size, and the drawable form the window's
// canvas made of it on its first draw, kept for as long as the document holds the picture.
struct Image {
  std::vector<unsigned char> bytes;
  Size size;
  // A cache filled while painting, which sees the picture as const.
  mutable std::shared_ptr<const CanvasImage> drawable;
};

// Width and height from a PNG's header; none when the bytes are not a PNG.
std::optional<Size> PngSize(const std::vector<unsigned char>& bytes);

// Where the layout finds the bytes of an image URL (the window's resources).
class ImageSource {
 public:
  virtual ~ImageSource() = default;
  virtual const std::vector<unsigned char>* ImageData(const std::u16string& url) = 0;
};

// Images by URL, read once and kept (with their drawable forms) until the document goes.
class ImageCache {
 public:
  explicit ImageCache(ImageSource& source) : source_(source) {}
  // None when the URL has no data or the data is not a picture we read.
  std::shared_ptr<const Image> Get(const std::u16string& url);
  void Clear() {
    images_.clear();
    byData_.clear();
  }

 private:
  ImageSource& source_;
  std::unordered_map<std::u16string, std::shared_ptr<const Image>> images_;
  // One picture under two URLs (an <img> relative to the page, a background combined with its
  // sheet's URL) is one image, decoded once.
  std::unordered_map<const std::vector<unsigned char>*, std::shared_ptr<const Image>> byData_;
};

}  // namespace kestrune::html::layout
