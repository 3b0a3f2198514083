/*
 * Blowfish on 8-byte blocks. SetKey resets the P-array and S-boxes to their initial tables, mixes
 * the key into P, then refills P and all four S-boxes with successive encipherings of a running
 * block. Encipher and Decipher split their buffers into blocks, read each block as two
 * little-endian 32-bit halves, and run EncipherHalves or DecipherHalves on them. The tables sit
 * behind a pointer in State, and until SetKey succeeds they are the initial ones.
 */
#include "ui/package/blowfish.h"

#include "base/bytes.h"
#include "ui/package/blowfish_tables.h"

namespace kestrune::ui {

struct BlowfishCipher::State {
  std::array<std::uint32_t, 18> p = kBlowfishInitialP;
  std::array<std::array<std::uint32_t, 256>, 4> s = kBlowfishInitialS;

  // The round function: the top byte of x indexes s[0], the next byte s[1], then s[2], and the
  // lowest byte s[3]. The sums wrap modulo 2^32.
  std::uint32_t F(std::uint32_t x) const {
    return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
  }
};

namespace {

constexpr std::size_t kBlockSize = 8;

template <typename Transform>
bool ForEachBlock(const unsigned char* source, unsigned char* target, std::size_t length,
                  Transform transform) {
  // A length that is not a multiple of 8 is refused before any byte is written.
  if (length % kBlockSize != 0) return false;
  for (std::size_t at = 0; at < length; at += kBlockSize) {
    // Both halves are loaded before either is stored, so source and target may be the same buffer,
    // which is how the package code uses it.
    std::uint32_t left = base::LoadU32Le(source + at);
    std::uint32_t right = base::LoadU32Le(source + at + 4);
    transform(left, right);
    base::StoreU32Le(target + at, left);
    base::StoreU32Le(target + at + 4, right);
  }
  return true;
}

}  // namespace

BlowfishCipher::BlowfishCipher() : state_(std::make_unique<State>()) {}

// Defaulted here, where State is a complete type, as the unique_ptr's deleter requires.
BlowfishCipher::~BlowfishCipher() = default;

bool BlowfishCipher::SetKey(std::span<const unsigned char> key) {
  // An empty key would make the modulo below divide by zero.
  if (key.empty()) return false;
  *state_ = State{};
  std::size_t next = 0;
  // Each P entry takes the next four key bytes, first byte highest, wrapping round the key: a
  // 3-byte key k0 k1 k2 gives k0k1k2k0, then k1k2k0k1, and so on. The state was reset just before,
  // so an earlier key leaves no trace.
  for (std::uint32_t& entry : state_->p) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      bits = (bits << 8) | key[next];
      next = (next + 1) % key.size();
    }
    entry ^= bits;
  }
  // The running block starts at zero. Each encipherment uses the entries replaced so far, and its
  // output replaces the next two entries: 9 times for P, then 512 times for the S-boxes.
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  for (std::size_t i = 0; i < state_->p.size(); i += 2) {
    EncipherHalves(left, right);
    state_->p[i] = left;
    state_->p[i + 1] = right;
  }
  for (auto& box : state_->s) {
    for (std::size_t i = 0; i < box.size(); i += 2) {
      EncipherHalves(left, right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
  return true;
}

// Two rounds per step, so that the halves trade places by name instead of by swapping.
void BlowfishCipher::EncipherHalves(std::uint32_t& left, std::uint32_t& right) const {
  const State& state = *state_;
  std::uint32_t l = left;
  std::uint32_t r = right;
  for (std::size_t round = 0; round < 16; round += 2) {
    l ^= state.p[round];
    r ^= state.F(l);
    r ^= state.p[round + 1];
    l ^= state.F(r);
  }
  // The last two P entries whiten the result, and the halves cross over.
  left = r ^ state.p[17];
  right = l ^ state.p[16];
}

void BlowfishCipher::DecipherHalves(std::uint32_t& left, std::uint32_t& right) const {
  const State& state = *state_;
  std::uint32_t l = left;
  std::uint32_t r = right;
  // The same rounds with P taken from 17 down to 2, two per step, so p[0] and p[1] finish the
  // block where enciphering used p[17] and p[16].
  for (std::size_t round = 17; round > 1; round -= 2) {
    l ^= state.p[round];
    r ^= state.F(l);
    r ^= state.p[round - 1];
    l ^= state.F(r);
  }
  left = r ^ state.p[0];
  right = l ^ state.p[1];
}

bool BlowfishCipher::Encipher(const unsigned char* source, unsigned char* target,
                              std::size_t length) const {
  return ForEachBlock(source, target, length,
                      [this](std::uint32_t& l, std::uint32_t& r) { EncipherHalves(l, r); });
}

bool BlowfishCipher::Decipher(const unsigned char* source, unsigned char* target,
                              std::size_t length) const {
  return ForEachBlock(source, target, length,
                      [this](std::uint32_t& l, std::uint32_t& r) { DecipherHalves(l, r); });
}

}  // namespace kestrune::ui
