// The one small palette every picture of the game is painted from (0xRRGGBBAA).
#pragma once

#include <cstdint>

namespace palette {

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kInk = 0x0b0a12ff;

// Rock: cool violet greys, lit from the north-west.
constexpr uint32_t kRockShadow = 0x17141fff;
constexpr uint32_t kRockDark = 0x262233ff;
constexpr uint32_t kRockMid = 0x3a354dff;
constexpr uint32_t kRockLight = 0x564e6cff;
constexpr uint32_t kRockHigh = 0x7b7290ff;

// Cave floor: warm dark earth.
constexpr uint32_t kGroundDark = 0x201a1cff;
constexpr uint32_t kGround = 0x2f2626ff;
constexpr uint32_t kGroundLight = 0x43362fff;
constexpr uint32_t kGroundHigh = 0x5c4a3cff;

constexpr uint32_t kPit = 0x050409ff;

// Water.
constexpr uint32_t kWaterDeep = 0x0f2342ff;
constexpr uint32_t kWater = 0x1a3f68ff;
constexpr uint32_t kWaterLight = 0x2f6c9cff;
constexpr uint32_t kFoam = 0x8cc6dcff;

// Warm light: lantern, gold, text.
constexpr uint32_t kRust = 0x8a4520ff;
constexpr uint32_t kAmber = 0xe09a36ff;
constexpr uint32_t kGold = 0xf2cf67ff;
constexpr uint32_t kFlame = 0xfff0b5ff;
constexpr uint32_t kBone = 0xe8e0cbff;
constexpr uint32_t kWhite = 0xffffffff;

// The orb's cold glow.
constexpr uint32_t kTealDark = 0x14464cff;
constexpr uint32_t kTeal = 0x2b8a8aff;
constexpr uint32_t kCyan = 0x62e0d0ff;

// The tome, the heroine.
constexpr uint32_t kWine = 0x5e1a2aff;
constexpr uint32_t kCrimson = 0x9c2f3cff;
constexpr uint32_t kSkin = 0xe2ab86ff;
constexpr uint32_t kSkinShade = 0xb57a5fff;
constexpr uint32_t kHair = 0x8a3f1eff;
constexpr uint32_t kHairDark = 0x5a2714ff;
constexpr uint32_t kMoss = 0x4f7a45ff;
constexpr uint32_t kMossDark = 0x2f4b2fff;
constexpr uint32_t kLeather = 0x5a3a26ff;

// Night and dawn skies.
constexpr uint32_t kNight = 0x0c0e1fff;
constexpr uint32_t kDusk = 0x1b1f3dff;
constexpr uint32_t kTwilight = 0x2c2f5aff;
constexpr uint32_t kHaze = 0x4a3f6eff;
constexpr uint32_t kDawn = 0x9a5a6aff;
constexpr uint32_t kGlow = 0xe39a6aff;

}  // namespace palette
