// Enhanced metafiles, as far as the picture pieces need them: read from memory, recoloured,
// mirrored and turned record by record, and played stretched into a box on a 24-bit canvas
// without anti-aliasing, so that every pixel drawn carries exactly the piece's colour.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/file_bytes.h"
#include "core/result.h"
#include "image/image_buffer.h"
#include "image/rect.h"

namespace orvik {

// Record types by their number.
enum EmfRecord : uint32_t {
  kEmrHeader = 1,
  kEmrPolyBezier = 2,
  kEmrPolygon = 3,
  kEmrPolyline = 4,
  kEmrPolyBezierTo = 5,
  kEmrEof = 14,
  kEmrSetPixelV = 15,
  kEmrSetTextColor = 24,
  kEmrSetBkColor = 25,
  kEmrMoveToEx = 27,
  kEmrSelectObject = 37,
  kEmrCreatePen = 38,
  kEmrCreateBrushIndirect = 39,
  kEmrDeleteObject = 40,
  kEmrExtFloodFill = 53,
  kEmrLineTo = 54,
  kEmrPolyBezier16 = 85,
  kEmrPolygon16 = 86,
  kEmrPolyline16 = 87,
  kEmrPolyBezierTo16 = 88,
  kEmrExtCreatePen = 95,
};

// Stock objects a SELECTOBJECT record may name instead of a created one.
inline constexpr uint32_t kStockWhiteBrush = 0x80000000;
inline constexpr uint32_t kStockBlackBrush = 0x80000004;
inline constexpr uint32_t kStockNullBrush = 0x80000005;
inline constexpr uint32_t kStockWhitePen = 0x80000006;
inline constexpr uint32_t kStockBlackPen = 0x80000007;
inline constexpr uint32_t kStockNullPen = 0x80000008;

// A metafile's records as they are stored: the header first, the end record last.
struct Metafile {
  Bytes Data;
};

// Checks the records (every one inside the data, sizes that are whole multiples of 4, a
// header with the metafile signature, the end record last); point counts beyond their
// record are refused too.
Result<Metafile> ReadMetafile(std::span<const uint8_t> bytes);

// The size in pixels (the bounds' width and height) and in hundredths of a millimetre (the
// frame's).
struct MetafileSize {
  int32_t W = 0;
  int32_t H = 0;
  int32_t FrameW = 0;
  int32_t FrameH = 0;
};
MetafileSize SizeOf(const Metafile& m);

// Every colour-carrying record takes the colour.
void RecolourMetafile(Metafile& m, ColorValue colour);

// Mirrors every point: x = W - x - 1 left to right, y = H - y - 1 top to bottom.
void FlipMetafile(Metafile& m, bool flipH, bool flipV);

// Turns every point by the angle (degrees) about the middle, and grows the size to the turned
// corners' bounding box, the drawing staying centred in it.
void RotateMetafile(Metafile& m, double degrees);

// Draws the metafile stretched into the box of the canvas. Polygons are filled by the
// alternate rule; lines and curves are one pixel wide; records it does not know are skipped.
void PlayMetafile(const Metafile& m, ImageBuffer& canvas, const Rect& box);

// Writes a metafile from its records' bodies (type and size are added), with the header made
// for a size in pixels at 96 pixels an inch, and the end record.
class MetafileWriter {
 public:
  MetafileWriter(int32_t w, int32_t h);
  void Add(uint32_t type, std::span<const uint8_t> body);
  // Convenience for the records a shape needs.
  void CreatePen(uint32_t handle, ColorValue colour);
  void CreateBrush(uint32_t handle, ColorValue colour);
  void Select(uint32_t handle);
  void Points(uint32_t type, const std::vector<Point>& points);  // the 32-bit point records
  void MoveTo(Point p);
  void LineTo(Point p);
  void FloodFill(Point p, ColorValue colour, uint32_t mode);
  Bytes Finish();

 private:
  int32_t w_, h_;
  std::vector<uint8_t> records_;
  uint32_t count_ = 0;
  uint16_t handles_ = 1;
};

}  // namespace orvik
