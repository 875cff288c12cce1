/*
 * Checks the piece record of kPieceSize bytes. WritePiece puts each int field little-endian at a
 * fixed offset, along with the one-byte fields and a run of nine 16-bit neighbour ids starting at
 * 0x5A. It also zeroes the reserved bytes. ReadPiece turns the bytes back into an equal Piece and
 * ignores the reserved ones.
 */
#include "core/piece.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

Piece DistinctPiece() {
  Piece p;
  p.X = -2;  // negative positions occur for pieces off the board
  p.Y = 0x01020304;
  p.Group = 0x05060708;
  p.Window = 5;
  p.Rotation = 3;
  p.Selected = 1;
  p.CellX = 0x11121314;
  p.CellY = 0x15161718;
  p.CellW = 0x191A1B1C;
  p.CellH = 0x1D1E1F20;
  p.SrcX = 0x21222324;
  p.SrcY = 0x25262728;
  p.SrcW = 0x292A2B2C;
  p.SrcH = 0x2D2E2F30;
  p.RotX = 0x31323334;
  p.RotY = 0x35363738;
  p.RotW = 0x393A3B3C;
  p.RotH = 0x3D3E3F40;
  p.CenterX = 0x41424344;
  p.CenterY = 0x45464748;
  p.StyleMark = 1;
  // The values -1 and 32767 test the sign and the top of a 16-bit id, and the other neighbours
  // give each byte a distinct value.
  p.Neighbours = {0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x0D0E, -1, 32767};
  p.MaskId = 225;
  p.EdgeBit = 128;
  return p;
}

TEST(PieceRecord, FieldsLieAtTheirOffsetsLittleEndian) {
  const Piece p = DistinctPiece();
  uint8_t b[kPieceSize];
  // Pre-filling with 0xAA shows whether WritePiece really writes zeros into the reserved bytes
  // rather than leaving them untouched.
  std::fill(std::begin(b), std::end(b), 0xAA);
  WritePiece(p, b);
  const struct {
    size_t Offset;
    int32_t Value;
  } ints[] = {{0x00, p.X},      {0x04, p.Y},     {0x08, p.Group}, {0x10, p.CellX},
              {0x14, p.CellY},  {0x18, p.CellW}, {0x1C, p.CellH}, {0x20, p.SrcX},
              {0x24, p.SrcY},   {0x28, p.SrcW},  {0x2C, p.SrcH},  {0x30, p.RotX},
              {0x34, p.RotY},   {0x38, p.RotW},  {0x3C, p.RotH},  {0x50, p.CenterX},
              {0x54, p.CenterY}};
  for (const auto& f : ints) {
    const auto v = static_cast<uint32_t>(f.Value);
    for (int i = 0; i < 4; ++i) {
      // All four bytes are checked, lowest first. For example, Y = 0x01020304 must appear as 04 03
      // 02 01 starting at 0x04.
      EXPECT_EQ(b[f.Offset + i], static_cast<uint8_t>(v >> (8 * i))) << "offset " << f.Offset;
    }
  }
  EXPECT_EQ(b[0x0C], 5);
  EXPECT_EQ(b[0x0D], 3);
  EXPECT_EQ(b[0x0E], 1);
  EXPECT_EQ(b[0x58], 1);
  EXPECT_EQ(b[0x5A], 0x02);
  EXPECT_EQ(b[0x5B], 0x01);
  // Neighbour k lies at 0x5A + 2k, so neighbour 7 holds -1, with both bytes 0xFF.
  EXPECT_EQ(b[0x5A + 2 * 7], 0xFF);  // -1
  EXPECT_EQ(b[0x5A + 2 * 7 + 1], 0xFF);
  EXPECT_EQ(b[0x5A + 2 * 8], 0xFF);  // 32767
  EXPECT_EQ(b[0x5A + 2 * 8 + 1], 0x7F);
  EXPECT_EQ(b[0x6C], 225);
  EXPECT_EQ(b[0x6D], 128);
  // Bytes 0x40 to 0x4F lie between RotH and CenterX and must stay zero.
  for (size_t off = 0x40; off < 0x50; ++off) EXPECT_EQ(b[off], 0) << "reserved " << off;
  for (size_t off : {0x0F, 0x59, 0x6E, 0x6F}) EXPECT_EQ(b[off], 0) << "reserved " << off;
  EXPECT_EQ(ReadPiece(b), p);
}

TEST(PieceRecord, ReadingIgnoresReservedBytes) {
  uint8_t b[kPieceSize];
  WritePiece(DistinctPiece(), b);
  for (size_t off : {0x0F, 0x40, 0x4F, 0x59, 0x6E, 0x6F}) b[off] = 0xEE;
  EXPECT_EQ(ReadPiece(b), DistinctPiece());
}

}  // namespace
}  // namespace orvik
