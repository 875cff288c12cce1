/*
 * Converts a Piece to and from its fixed little-endian record of kPieceSize bytes, each field at a
 * hard-coded offset.
 */
#include "core/piece.h"

#include <cstring>

#include "core/byte_io.h"

namespace orvik {

void WritePiece(const Piece& c, uint8_t* p) {
  // Zeroing first gives the bytes that belong to no field (0x0F, 0x40–0x4F, 0x59 and anything past
  // 0x6D) a fixed value.
  std::memset(p, 0, kPieceSize);
  PutI32(p, 0x00, c.X);
  PutI32(p, 0x04, c.Y);
  PutI32(p, 0x08, c.Group);
  PutU8(p, 0x0C, c.Window);
  PutU8(p, 0x0D, c.Rotation);
  PutU8(p, 0x0E, c.Selected);
  PutI32(p, 0x10, c.CellX);
  PutI32(p, 0x14, c.CellY);
  PutI32(p, 0x18, c.CellW);
  PutI32(p, 0x1C, c.CellH);
  PutI32(p, 0x20, c.SrcX);
  PutI32(p, 0x24, c.SrcY);
  PutI32(p, 0x28, c.SrcW);
  PutI32(p, 0x2C, c.SrcH);
  PutI32(p, 0x30, c.RotX);
  PutI32(p, 0x34, c.RotY);
  PutI32(p, 0x38, c.RotW);
  PutI32(p, 0x3C, c.RotH);
  PutI32(p, 0x50, c.CenterX);
  PutI32(p, 0x54, c.CenterY);
  PutU8(p, 0x58, c.StyleMark);
  // Each neighbour is written as a signed 16-bit value in consecutive two-byte slots starting at
  // 0x5A.
  for (int i = 0; i < kMaxNeighbours; ++i) PutI16(p, 0x5A + 2 * i, c.Neighbours[i]);
  PutU8(p, 0x6C, c.MaskId);
  PutU8(p, 0x6D, c.EdgeBit);
}

// p must hold a full record; the bytes that belong to no field are never read.
Piece ReadPiece(const uint8_t* p) {
  Piece c;
  c.X = GetI32(p, 0x00);
  c.Y = GetI32(p, 0x04);
  c.Group = GetI32(p, 0x08);
  c.Window = GetU8(p, 0x0C);
  c.Rotation = GetU8(p, 0x0D);
  c.Selected = GetU8(p, 0x0E);
  c.CellX = GetI32(p, 0x10);
  c.CellY = GetI32(p, 0x14);
  c.CellW = GetI32(p, 0x18);
  c.CellH = GetI32(p, 0x1C);
  c.SrcX = GetI32(p, 0x20);
  c.SrcY = GetI32(p, 0x24);
  c.SrcW = GetI32(p, 0x28);
  c.SrcH = GetI32(p, 0x2C);
  c.RotX = GetI32(p, 0x30);
  c.RotY = GetI32(p, 0x34);
  c.RotW = GetI32(p, 0x38);
  c.RotH = GetI32(p, 0x3C);
  c.CenterX = GetI32(p, 0x50);
  c.CenterY = GetI32(p, 0x54);
  c.StyleMark = GetU8(p, 0x58);
  for (int i = 0; i < kMaxNeighbours; ++i) c.Neighbours[i] = GetI16(p, 0x5A + 2 * i);
  c.MaskId = GetU8(p, 0x6C);
  c.EdgeBit = GetU8(p, 0x6D);
  return c;
}

}  // namespace orvik
