/*
 * Makes media content for tracks. ToneWav builds an 8-bit mono PCM WAV file at 11025 samples per
 * second holding two mixed sine waves. FillerBytes returns a pseudo-random byte run of the
 * requested size, computed from a seed. Both give the same bytes for the same arguments.
 */
#include "mkipod/media_files.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/bytes.h"

namespace kestrune::mkipod {
namespace {

constexpr std::uint32_t kSampleRate = 11025;

void AppendTag(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

void AppendU32(Bytes& out, std::uint32_t value) {
  out.resize(out.size() + 4);
  base::StoreU32Le(out.data() + out.size() - 4, value);
}

void AppendU16(Bytes& out, std::uint16_t value) {
  out.resize(out.size() + 2);
  base::StoreU16Le(out.data() + out.size() - 2, value);
}

}  // namespace

Bytes ToneWav(double frequencyHz, std::uint32_t lengthMs) {
  // The product is taken in 64 bits so long lengths do not overflow. For example, 4000 ms gives
  // 44100 samples.
  const auto samples = static_cast<std::uint32_t>(std::uint64_t{kSampleRate} * lengthMs / 1000);
  const std::uint32_t padding = samples % 2;  // chunks are padded to an even length
  Bytes wav;
  AppendTag(wav, "RIFF");
  // The RIFF size is 4 for "WAVE", 24 for the fmt chunk, 8 for the data header, then the samples
  // and any pad byte.
  AppendU32(wav, 36 + samples + padding);
  AppendTag(wav, "WAVE");
  AppendTag(wav, "fmt ");
  AppendU32(wav, 16);
  AppendU16(wav, 1);  // PCM
  AppendU16(wav, 1);  // mono
  AppendU32(wav, kSampleRate);
  AppendU32(wav, kSampleRate);  // bytes per second
  AppendU16(wav, 1);            // block align
  AppendU16(wav, 8);            // bits per sample
  AppendTag(wav, "data");
  AppendU32(wav, samples);
  // The fade lasts 551.25 samples at each end, so the first sample sits at 128, the silent level.
  const double fade = kSampleRate * 0.05;
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double envelope = std::min({1.0, i / fade, (samples - i) / fade});
    // The two waves peak at 0.8 together, so samples stay between 48 and 208 and always fit in a
    // byte.
    const double value = 0.6 * std::sin(2 * std::numbers::pi * frequencyHz * t) +
                         0.2 * std::sin(2 * std::numbers::pi * frequencyHz * 1.5 * t);
    wav.push_back(static_cast<unsigned char>(std::lround(128 + 100 * envelope * value)));
  }
  // The pad byte follows the data but is not counted in the data chunk's size.
  if (padding != 0) wav.push_back(0);
  return wav;
}

Bytes FillerBytes(std::uint32_t size, std::uint32_t seed) {
  Bytes bytes(size);
  // Seed 0 starts the state at 1, so the shift-xor sequence never sticks at zero.
  std::uint32_t state = seed * 2654435761u + 1;
  for (unsigned char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<unsigned char>(state);
  }
  return bytes;
}

}  // namespace kestrune::mkipod
