#include "image/webp_codec.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace orvik {

namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};

// What libwebp holds while it decodes a frame: a lossless frame is decoded whole at 4 bytes a
// pixel before it is handed over, and a frame with alpha comes out at 4 bytes a pixel too.
constexpr int64_t kDecoderBytesPerPixel = 4 + 4;
// A first frame far smaller than its canvas leaves the rest white: a canvas of more than this
// many pixels must be covered at least a quarter by its first frame.
constexpr int64_t kLooseCanvasPixels = int64_t{16} << 20;

Error Fail(ErrorCode code, const std::string& what) {
  return MakeError(code, "WebP: " + what);
}

void ReadChunks(WebPDemuxer* demux, PictureNotes& notes) {
  WebPChunkIterator chunk;
  if (WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
    notes.IccProfile.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  if (WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) {
    notes.Orientation = ExifOrientation({chunk.chunk.bytes, chunk.chunk.size});
    WebPDemuxReleaseChunkIterator(&chunk);
  }
}

// One frame's bitstream decoded onto the picture at (left, top), over white.
Status DecodeFrame(ImageBuffer& picture, const uint8_t* bytes, size_t size, int left, int top) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bytes, size, &features) != VP8_STATUS_OK) {
    return Fail(ErrorCode::kBadFormat, "the picture's data is damaged");
  }
  if (features.width <= 0 || features.height <= 0 || left < 0 || top < 0 ||
      left + features.width > picture.Width || top + features.height > picture.Height) {
    return Fail(ErrorCode::kBadFormat, "a frame lies outside the picture");
  }
  const int32_t w = features.width;
  const int32_t h = features.height;
  if (!features.has_alpha && w == picture.Width && h == picture.Height) {
    if (WebPDecodeBGRInto(bytes, size, picture.Bits, static_cast<size_t>(picture.Size),
                          picture.Stride) == nullptr) {
      return Fail(ErrorCode::kBadFormat, "the picture's data is damaged");
    }
    return Ok{};
  }
  // Transparency or a frame smaller than the picture: decoded apart, then laid in (the canvas
  // check counted this copy).
  const int64_t bytesNeeded = int64_t{w} * h * 4;
  std::vector<uint8_t> bgra;
  try {
    bgra.resize(static_cast<size_t>(bytesNeeded));
  } catch (const std::bad_alloc&) {
    return Fail(ErrorCode::kTooLarge, "not enough memory");
  }
  if (WebPDecodeBGRAInto(bytes, size, bgra.data(), bgra.size(), w * 4) == nullptr) {
    return Fail(ErrorCode::kBadFormat, "the picture's data is damaged");
  }
  for (int32_t y = 0; y < h; ++y) {
    BgraOverWhite(bgra.data() + size_t{4} * w * y, PixelPtr(picture, left, top + y), w);
  }
  return Ok{};
}

}  // namespace

bool IsWebpFile(std::span<const uint8_t> data) {
  return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
         std::memcmp(data.data() + 8, "WEBP", 4) == 0;
}

Result<ImageBuffer> DecodeWebp(std::span<const uint8_t> data, PictureNotes* notes) {
  if (!IsWebpFile(data)) return Fail(ErrorCode::kBadFormat, "not a WebP file");
  WebPData whole{data.data(), data.size()};
  std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&whole));
  if (!demux) {
    // The demuxer refuses a file whose chunks run past its end.
    return Fail(WebPGetInfo(data.data(), data.size(), nullptr, nullptr) ? ErrorCode::kTruncated
                                                                        : ErrorCode::kBadFormat,
                "the file is damaged or cut short");
  }
  const auto w = static_cast<int64_t>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
  const auto h = static_cast<int64_t>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
  // The picture and the decoder's copies count against the same limit, before any is made.
  if (!BufferSizeAllowed(w, h) || w * h * (3 + kDecoderBytesPerPixel) > kMaxImageBytes) {
    return Fail(ErrorCode::kTooLarge, "picture too large");
  }
  if (notes != nullptr) ReadChunks(demux.get(), *notes);
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) {
    return Fail(ErrorCode::kTruncated, "the file holds no picture");
  }
  if (w * h > kLooseCanvasPixels && int64_t{frame.width} * frame.height * 4 < w * h) {
    WebPDemuxReleaseIterator(&frame);
    return Fail(ErrorCode::kBadFormat, "a " + std::to_string(w) + " x " + std::to_string(h) +
                                           " picture whose first frame covers little of it; "
                                           "the file is damaged");
  }
  ImageBuffer picture;
  Status drawn = Fail(ErrorCode::kTooLarge, "not enough memory");
  if (CreateBuffer(picture, static_cast<int32_t>(w), static_cast<int32_t>(h))) {
    // A first frame smaller than the canvas stands on white, as a viewer shows it.
    if (frame.width != w || frame.height != h) {
      std::memset(picture.Bits, 0xFF, static_cast<size_t>(picture.Size));
    }
    drawn = DecodeFrame(picture, frame.fragment.bytes, frame.fragment.size, frame.x_offset,
                        frame.y_offset);
  }
  WebPDemuxReleaseIterator(&frame);
  if (!drawn) return drawn.error();
  return picture;
}

}  // namespace orvik
