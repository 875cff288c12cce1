/*
 * Converts a JigsawState to and from its fixed 120-byte little-endian record, each field at a
 * hard-coded offset. The bytes at 40–43, 89–91, 96–99, 104–111 and 116–119 belong to no field.
 * They are left zero on writing and skipped on reading.
 */
#include "core/jigsaw_state.h"

#include "core/byte_io.h"

namespace orvik {

JigsawStateBytes WriteJigsawState(const JigsawState& s) {
  // Value-initialising the array zeroes every byte, which is what makes the unused gaps zero.
  JigsawStateBytes b{};
  uint8_t* p = b.data();
  PutI32(p, 0, s.GameSeed);
  PutI32(p, 4, s.MaskS);
  PutI32(p, 8, s.TileS);
  PutI32(p, 12, s.Margin);
  PutI32(p, 16, s.SnapTolerance);
  PutI32(p, 20, s.TilePX);
  PutI32(p, 24, s.TilePY);
  PutI32(p, 28, s.TileNum);
  PutI32(p, 32, s.PicPX);
  PutI32(p, 36, s.PicPY);
  PutI32(p, 44, s.TotalTileNum);
  PutI32(p, 48, s.ImageW);
  PutI32(p, 52, s.ImageH);
  PutI32(p, 56, s.FitW);
  PutI32(p, 60, s.FitH);
  PutI32(p, 64, s.JigsL);
  PutI32(p, 68, s.JigsT);
  PutI32(p, 72, s.JigsR);
  PutI32(p, 76, s.JigsB);
  PutI32(p, 80, s.Level);
  PutU8(p, 84, s.Rotate);
  // Each enum is stored as a single byte, so only values from 0 to 255 survive the round trip.
  PutU8(p, 85, static_cast<uint8_t>(s.BorderStyle));
  PutU8(p, 86, static_cast<uint8_t>(s.ShapeStyle));
  PutU8(p, 87, s.SpreadOut);
  PutU8(p, 88, s.FitToScreen);
  PutI32(p, 92, s.SideNum);
  PutI32(p, 100, s.JigTag);
  PutI32(p, 112, s.DataOffset);
  return b;
}

// p must point at a full 120-byte record. For enum values that fit a byte, reading what
// WriteJigsawState produced gives back a state equal under the defaulted ==.
JigsawState ReadJigsawState(const uint8_t* p) {
  JigsawState s;
  s.GameSeed = GetI32(p, 0);
  s.MaskS = GetI32(p, 4);
  s.TileS = GetI32(p, 8);
  s.Margin = GetI32(p, 12);
  s.SnapTolerance = GetI32(p, 16);
  s.TilePX = GetI32(p, 20);
  s.TilePY = GetI32(p, 24);
  s.TileNum = GetI32(p, 28);
  s.PicPX = GetI32(p, 32);
  s.PicPY = GetI32(p, 36);
  s.TotalTileNum = GetI32(p, 44);
  s.ImageW = GetI32(p, 48);
  s.ImageH = GetI32(p, 52);
  s.FitW = GetI32(p, 56);
  s.FitH = GetI32(p, 60);
  s.JigsL = GetI32(p, 64);
  s.JigsT = GetI32(p, 68);
  s.JigsR = GetI32(p, 72);
  s.JigsB = GetI32(p, 76);
  s.Level = GetI32(p, 80);
  s.Rotate = GetU8(p, 84);
  s.BorderStyle = static_cast<BorderKind>(GetU8(p, 85));
  s.ShapeStyle = static_cast<ShapeKind>(GetU8(p, 86));
  s.SpreadOut = GetU8(p, 87);
  s.FitToScreen = GetU8(p, 88);
  s.SideNum = GetI32(p, 92);
  s.JigTag = GetI32(p, 100);
  s.DataOffset = GetI32(p, 112);
  return s;
}

}  // namespace orvik
