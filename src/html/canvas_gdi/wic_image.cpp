/*
 * Decodes PNG bytes held in memory through WIC into a Pixmap of premultiplied BGRA pixels.
 * ComScope holds COM for the call, and each WIC object sits in a Com holder that releases it
 * however DecodePng returns. The steps run in order: stream over the bytes, PNG decoder, first
 * frame, size check, conversion to 32bpp PBGRA, then a copy into the pixel vector. Any failing
 * step gives nullopt.
 */
#include "html/canvas_gdi/wic_image.h"

#include <objbase.h>
#include <wincodec.h>

#include <climits>

namespace kestrune::html::canvas_gdi {
namespace {

// Releases a COM interface at the end of its scope.
template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (p_) p_->Release();
  }
  // Copying is deleted, so each interface is released exactly once.
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  // Address for a COM out-parameter that fills the held pointer.
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// COM for the decoding's duration, on whatever apartment the thread already has.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    // S_FALSE, returned when the thread already has a matching apartment, counts as success and is
    // balanced here too.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

}  // namespace

std::optional<Pixmap> DecodePng(const std::vector<unsigned char>& bytes) {
  // InitializeFromMemory takes a DWORD length, so larger inputs are refused up front.
  if (bytes.empty() || bytes.size() > UINT_MAX) return std::nullopt;
  ComScope com;
  Com<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()))))
    return std::nullopt;
  Com<IWICStream> stream;
  Com<IWICBitmapDecoder> decoder;
  Com<IWICBitmapFrameDecode> frame;
  Com<IWICFormatConverter> converter;
  // WIC only reads the bytes; its interface is not const-correct.
  BYTE* data = const_cast<BYTE*>(bytes.data());
  if (FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(data, static_cast<DWORD>(bytes.size()))) ||
      FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.out())) ||
      FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
      FAILED(decoder->GetFrame(0, frame.out())))
    return std::nullopt;
  UINT width = 0, height = 0;
  // The size cap is checked before any pixel memory is allocated.
  if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 ||
      width > kMaxPictureSide || height > kMaxPictureSide)
    return std::nullopt;
  if (FAILED(factory->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)))
    return std::nullopt;
  Pixmap pixmap;
  pixmap.width = static_cast<int>(width);
  pixmap.height = static_cast<int>(height);
  pixmap.pixels.resize(static_cast<std::size_t>(width) * height);
  // Stride is width * 4 bytes. With both sides at most 8192, the buffer size of width * height * 4
  // bytes fits in a UINT.
  if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixmap.pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(pixmap.pixels.data()))))
    return std::nullopt;
  return pixmap;
}

}  // namespace kestrune::html::canvas_gdi
