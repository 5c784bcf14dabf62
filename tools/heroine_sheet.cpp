/*
 * Fills a 4 x 4 sheet of walking cells, with rows by facing and columns by frame. Each cell gets a
 * translucent shadow ellipse first, then the legs, then the body, all painted from character art
 * through one shared legend. West reuses the east art mirrored. Because the body is painted last,
 * it covers the top leg row on the dipped frames.
 */
#include "tools/heroine_sheet.h"

#include "tools/palette.h"

using namespace palette;

namespace {

// These values are also the sheet row of each facing, since paint_cell multiplies the facing by
// kHeight.
constexpr int kNorth = 0;
constexpr int kEast = 1;
constexpr int kSouth = 2;
constexpr int kWest = 3;
// The body covers rows 2 to 17, or 3 to 18 when dipped, and the three leg rows start at 18.
constexpr int kBodyTop = 2;
constexpr int kLegsTop = 18;

const Canvas::Legend& Colours() {
  // Built once as a function-local static. Characters missing from it, such as '.', leave the
  // pixel untouched.
  static const Canvas::Legend legend = {{'k', kInk},      {'h', kHair},      {'H', kHairDark},
                                        {'s', kSkin},     {'S', kSkinShade}, {'c', kMoss},
                                        {'C', kMossDark}, {'w', kGold},      {'b', kLeather}};
  return legend;
}

}  // namespace

Canvas HeroineSheet::paint() const {
  // A 64 x 96 sheet, transparent until painted.
  Canvas sheet(4 * kWidth, 4 * kHeight);
  for (int facing = 0; facing < 4; ++facing)
    for (int frame = 0; frame < 4; ++frame) paint_cell(sheet, facing, frame);
  return sheet;
}

void HeroineSheet::paint_cell(Canvas& sheet, int facing, int frame) const {
  const int ox = frame * kWidth;
  const int oy = facing * kHeight;
  // A soft shadow at her feet.
  for (int y = 19; y < 22; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // An ellipse centred at x 8, y 20.5 with half-axes 5.5 and 1.6, clipped to rows 19 to 21. It
      // uses set rather than blend, so its pixels carry alpha 110, and the legs later paint over
      // it.
      const double dx = (x + 0.5 - 8) / 5.5;
      const double dy = (y + 0.5 - 20.5) / 1.6;
      if (dx * dx + dy * dy < 1.0) sheet.set(ox + x, oy + y, WithAlpha(kInk, 110));
    }
  const bool mirrored = facing == kWest;
  // On the striding frames her body dips a pixel, over the tops of her legs.
  const int dip = (frame == 1 || frame == 3) ? 1 : 0;
  sheet.paint_art(ox, oy + kLegsTop, legs(facing, frame), Colours(), mirrored);
  sheet.paint_art(ox, oy + kBodyTop + dip, body(facing), Colours(), mirrored);
}

// Any facing other than south or north gets the east art; paint_cell mirrors it for west.
HeroineSheet::Art HeroineSheet::body(int facing) const {
  if (facing == kSouth)
    return {"......kkkk......", ".....khhhhk.....", "....khhhhhhk....", "....khhhhhhk....",
            "...khhssssshk...", "...khskssksHk...", "...kHsssssSHk...", "....kHSSSSHk....",
            "....kcCssCck....", "...kcccccccck...", "..kcccCccCccck..", "..kccCwwwwCcck..",
            "..kscCccccCcsk..", "..kkcCccccCckk..", "...kcCccccCck...", "...kCCCCCCCCk..."};
  if (facing == kNorth)
    return {"......kkkk......", ".....khhhhk.....", "....khhhhhhk....", "....khhHhhhk....",
            "...khhhhhhhhk...", "...khhhhhhhHk...", "...kHhhhhhhHk...", "....kHhhhhHk....",
            "....kcHhhHck....", "...kccchhccck...", "..kcccchhcccck..", "..kccCwhhwCcck..",
            "..kscCcHHcCcsk..", "..kkcCccccCckk..", "...kcCccccCck...", "...kCCCCCCCCk..."};
  // East; west is the same picture mirrored.
  return {"......kkkk......", ".....khhhhk.....", "....khhhhhhk....", "....khhhhhssk...",
          "....khhhhsssk...", "....khhhhsksk...", "....kHhhhsssk...", "....kHHhSssk....",
          ".....kHcSSk.....", ".....kcccck.....", "....kccccCck....", "....kcwwwwck....",
          "....kccsCcck....", "....kcccCcck....", "....kcccCcck....", "....kCCCCCCk...."};
}

HeroineSheet::Art HeroineSheet::legs(int facing, int frame) const {
  // Frames 0 and 2 share the standing pose, while frames 1 and 3 lift opposite feet.
  if (facing == kNorth || facing == kSouth) {
    if (frame == 1) return {"....kbk..kbk....", "....kkk..kbk....", ".........kkk...."};
    if (frame == 3) return {"....kbk..kbk....", "....kbk..kkk....", "....kkk........."};
    return {"....kbk..kbk....", "....kbk..kbk....", "....kkk..kkk...."};
  }
  if (frame == 1) return {"....kbk.kbk.....", "...kbk...kbk....", "...kkk...kkk...."};
  if (frame == 3) return {".....kbkbk......", "....kbk.kbk.....", "....kkk.kkk....."};
  return {".....kbbk.......", ".....kbbk.......", ".....kkkkk......"};
}
