// Paints "char.png": Nessa in 16 x 24 cells, one row per facing (north, east, south, west)
// and four walking frames per row; her feet rest on row 20 of each cell.
#pragma once

#include <string>
#include <vector>

#include "tools/canvas.h"

class HeroineSheet {
 public:
  static constexpr int kWidth = 16;
  static constexpr int kHeight = 24;

  Canvas paint() const;

 private:
  using Art = std::vector<std::string>;
  // Body from the crown to the hem (rows 2 to 17) and legs (rows 18 to 20) for a facing.
  Art body(int facing) const;
  Art legs(int facing, int frame) const;
  void paint_cell(Canvas& sheet, int facing, int frame) const;
};
