/*
 * Checks the 120-byte little-endian jigsaw state record. DistinctState fills every field with a
 * value whose bytes differ from those of the other fields. WriteJigsawState puts each field at a
 * fixed offset and zeroes the reserved gaps. ReadJigsawState turns the bytes back into an equal
 * state and ignores whatever the reserved bytes hold.
 */
#include "core/jigsaw_state.h"

#include <gtest/gtest.h>

#include "core/byte_io.h"

namespace orvik {
namespace {

// Every field gets a value that shows in all of its bytes, so a field at a wrong offset or of
// a wrong width is caught by the byte checks.
JigsawState DistinctState() {
  JigsawState s;
  // The cast keeps the sign bit set, so a negative seed must also survive the round trip.
  s.GameSeed = static_cast<int32_t>(0x81828384);
  s.MaskS = 0x01020304;
  s.TileS = 0x05060708;
  s.Margin = 0x090A0B0C;
  s.SnapTolerance = 0x0D0E0F10;
  s.TilePX = 0x11121314;
  s.TilePY = 0x15161718;
  s.TileNum = 0x191A1B1C;
  s.PicPX = 0x1D1E1F20;
  s.PicPY = 0x21222324;
  s.TotalTileNum = 0x25262728;
  s.ImageW = 0x292A2B2C;
  s.ImageH = 0x2D2E2F30;
  s.FitW = 0x31323334;
  s.FitH = 0x35363738;
  s.JigsL = 0x393A3B3C;
  s.JigsT = 0x3D3E3F40;
  s.JigsR = 0x41424344;
  s.JigsB = 0x45464748;
  s.Level = 0x494A4B4C;
  // The five one-byte fields get values 0x4D to 0x51, which no byte of any int field uses.
  s.Rotate = 0x4D;
  s.BorderStyle = static_cast<BorderKind>(0x4E);
  s.ShapeStyle = static_cast<ShapeKind>(0x4F);
  s.SpreadOut = 0x50;
  s.FitToScreen = 0x51;
  s.SideNum = 0x52535455;
  s.JigTag = 0x56575859;
  s.DataOffset = 0x5A5B5C5D;
  return s;
}

TEST(JigsawStateRecord, FieldsLieAtTheirOffsetsLittleEndian) {
  const JigsawState s = DistinctState();
  const JigsawStateBytes b = WriteJigsawState(s);
  ASSERT_EQ(b.size(), 120u);
  const struct {
    size_t Offset;
    int32_t Value;
  } ints[] = {{0, s.GameSeed},       {4, s.MaskS},    {8, s.TileS},         {12, s.Margin},
              {16, s.SnapTolerance}, {20, s.TilePX},  {24, s.TilePY},       {28, s.TileNum},
              {32, s.PicPX},         {36, s.PicPY},   {44, s.TotalTileNum}, {48, s.ImageW},
              {52, s.ImageH},        {56, s.FitW},    {60, s.FitH},         {64, s.JigsL},
              {68, s.JigsT},         {72, s.JigsR},   {76, s.JigsB},        {80, s.Level},
              {92, s.SideNum},       {100, s.JigTag}, {112, s.DataOffset}};
  for (const auto& f : ints) {
    // Checking the lowest and highest byte of each int catches both a shifted offset and a
    // big-endian write. For example, GameSeed at offset 0 must read 0x84 at byte 0 and 0x81 at
    // byte 3.
    EXPECT_EQ(b[f.Offset], static_cast<uint8_t>(f.Value)) << "offset " << f.Offset;
    EXPECT_EQ(b[f.Offset + 3], static_cast<uint8_t>(static_cast<uint32_t>(f.Value) >> 24))
        << "offset " << f.Offset;
  }
  EXPECT_EQ(b[84], 0x4D);
  EXPECT_EQ(b[85], 0x4E);
  EXPECT_EQ(b[86], 0x4F);
  EXPECT_EQ(b[87], 0x50);
  EXPECT_EQ(b[88], 0x51);
  // Reserved bytes are written as 0.
  for (size_t off : {40, 41, 42, 43, 89, 90, 91, 96, 99, 104, 107, 108, 111, 116, 119}) {
    EXPECT_EQ(b[off], 0) << "reserved offset " << off;
  }
  EXPECT_EQ(ReadJigsawState(b.data()), s);
}

TEST(JigsawStateRecord, ReadingIgnoresReservedBytes) {
  JigsawStateBytes b = WriteJigsawState(DistinctState());
  // Writing 0xEE into reserved bytes must not change the result, so the reader takes nothing from
  // them.
  for (size_t off : {40, 89, 90, 91, 96, 104, 108, 116}) b[off] = 0xEE;
  EXPECT_EQ(ReadJigsawState(b.data()), DistinctState());
}

}  // namespace
}  // namespace orvik
