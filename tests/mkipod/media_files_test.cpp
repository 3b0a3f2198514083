#include "mkipod/media_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/bytes.h"

namespace kestrune::mkipod {
namespace {

TEST(ToneWav, IsAPlayableRiffWaveOfTheRightLength) {
  const Bytes wav = ToneWav(440, 1001);
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  const std::uint32_t sampleRate = base::LoadU32Le(wav.data() + 24);
  const std::uint32_t dataBytes = base::LoadU32Le(wav.data() + 40);
  EXPECT_EQ(dataBytes, sampleRate * 1001 / 1000);
  EXPECT_EQ(base::LoadU32Le(wav.data() + 4), wav.size() - 8);
  EXPECT_EQ(wav.size() % 2, 0u);
}

// How much of the tone's samples go with a sine of the given frequency (a single DFT bin).
double Strength(const Bytes& wav, double frequencyHz) {
  const std::uint32_t rate = base::LoadU32Le(wav.data() + 24);
  double re = 0, im = 0;
  for (std::size_t i = 44; i < wav.size(); ++i) {
    const double t = static_cast<double>(i - 44) / rate;
    const double sample = (static_cast<double>(wav[i]) - 128) / 128;
    re += sample * std::cos(2 * std::numbers::pi * frequencyHz * t);
    im += sample * std::sin(2 * std::numbers::pi * frequencyHz * t);
  }
  return std::hypot(re, im) / static_cast<double>(wav.size() - 44);
}

TEST(ToneWav, SoundsAtTheAskedFrequency) {
  const Bytes wav = ToneWav(440, 1000);
  const double at440 = Strength(wav, 440);
  EXPECT_GT(at440, 0.2);  // the fundamental: 0.6 of full scale, halved by the transform
  EXPECT_LT(Strength(wav, 500), at440 / 20);
  EXPECT_LT(Strength(wav, 380), at440 / 20);
}

// The filler is Marsaglia's xorshift32 (shifts 13, 17, 5), the low byte of each state. Seed
// 52366833 starts it at y = 2463534242, the state of his paper's example, whose first output
// he gives as 723471715 (0x2B1F2D63).
TEST(FillerBytes, FollowMarsagliasXorshiftFromTheSeed) {
  const Bytes bytes = FillerBytes(1000, 52366833);
  ASSERT_EQ(bytes.size(), 1000u);
  EXPECT_EQ(bytes[0], 0x63);
  EXPECT_NE(FillerBytes(100, 7), FillerBytes(100, 8));
  EXPECT_EQ(FillerBytes(0, 7).size(), 0u);
}

}  // namespace
}  // namespace kestrune::mkipod
