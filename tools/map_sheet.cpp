/*
 * Paints the sixteen room symbols into a four-column sheet, starting at tile index 32, and picks
 * each tile's picture from a four-bit mask of closed sides. Each room is drawn in overlapping
 * layers: the dark chamber and passage shapes first, then bright floor shapes inset by one pixel,
 * so every passage gets a dark outline. Mask 15, with every side closed, gets a crossed empty slot
 * instead.
 */
#include "tools/map_sheet.h"

#include "tools/palette.h"

using namespace palette;

namespace {

// Bit values of the closed-sides mask, matching the numbering given for map.png.
constexpr int kClosedNorth = 1;
constexpr int kClosedWest = 2;
constexpr int kClosedSouth = 4;
constexpr int kClosedEast = 8;

}  // namespace

Canvas MapSheet::paint() const {
  // A 64 x 192 sheet. Indices 0 to 31 (rows 0 to 7) stay transparent, and the rooms fill rows 8 to
  // 11.
  Canvas sheet(kColumns * kTile, kRows * kTile);
  for (int closed = 0; closed < 16; ++closed) {
    const int n = kBase + closed;
    // Example: mask 5 (north and south closed) is tile 37, so column 1, row 9, and offset (16,
    // 144).
    const int ox = (n % kColumns) * kTile;
    const int oy = (n / kColumns) * kTile;
    if (closed == 15) {
      paint_empty(sheet, ox, oy);
    } else {
      paint_room(sheet, ox, oy, closed);
    }
  }
  return sheet;
}

void MapSheet::paint_room(Canvas& sheet, int ox, int oy, int closed) const {
  // Rock with a dark border, so each room reads as its own square.
  sheet.fill_rect(ox, oy, kTile, kTile, kInk);
  sheet.fill_rect(ox + 1, oy + 1, kTile - 2, kTile - 2, kRockMid);
  sheet.fill_rect(ox + 1, oy + 1, kTile - 2, 1, kRockLight);
  sheet.fill_rect(ox + 1, oy + 1, 1, kTile - 2, kRockLight);
  // The chamber: a dark rim, then the bright floor.
  sheet.fill_rect(ox + 3, oy + 3, 10, 10, kInk);
  // Passages reach the edge of the symbol on every open side.
  if (!(closed & kClosedNorth)) sheet.fill_rect(ox + 5, oy, 6, 4, kInk);
  // Each dark passage is 6 pixels wide; the bright floor laid over it below is 4 wide, leaving one
  // dark pixel on each side.
  if (!(closed & kClosedSouth)) sheet.fill_rect(ox + 5, oy + 12, 6, 4, kInk);
  if (!(closed & kClosedWest)) sheet.fill_rect(ox, oy + 5, 4, 6, kInk);
  if (!(closed & kClosedEast)) sheet.fill_rect(ox + 12, oy + 5, 4, 6, kInk);
  sheet.fill_rect(ox + 4, oy + 4, 8, 8, kBone);
  if (!(closed & kClosedNorth)) sheet.fill_rect(ox + 6, oy, 4, 4, kBone);
  if (!(closed & kClosedSouth)) sheet.fill_rect(ox + 6, oy + 12, 4, 4, kBone);
  if (!(closed & kClosedWest)) sheet.fill_rect(ox, oy + 6, 4, 4, kBone);
  if (!(closed & kClosedEast)) sheet.fill_rect(ox + 12, oy + 6, 4, 4, kBone);
  // A gold dot on the floor's top-left corner.
  sheet.set(ox + 4, oy + 4, kGold);
}

void MapSheet::paint_empty(Canvas& sheet, int ox, int oy) const {
  sheet.fill_rect(ox, oy, kTile, kTile, kInk);
  sheet.fill_rect(ox + 1, oy + 1, kTile - 2, kTile - 2, kRockShadow);
  // Both diagonals, from pixel 2 to 13, form a dark cross.
  for (int i = 2; i < kTile - 2; ++i) {
    sheet.set(ox + i, oy + i, kRockDark);
    sheet.set(ox + kTile - 1 - i, oy + i, kRockDark);
  }
}
