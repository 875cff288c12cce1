/*
 * Encodes test pictures with each format's reference library. EncodeSample first turns the upright
 * picture into its stored pixels for the EXIF orientation with StoredForOrientation, then hands
 * them to a per-format encoder that writes the orientation and any ICC profile the way that format
 * keeps them. BMP and GIF get the upright picture and no metadata. JPEG, PNG, WebP, GIF and HEIF
 * output goes straight to memory through library callbacks, while TIFF goes through a file in a
 * temporary folder. MakeBlocks, EncodeCmykJpeg and EncodeWebpOnCanvas make further fixed samples
 * for particular reader cases.
 */
#include "support/sample_pictures.h"

#include <gif_lib.h>
#include <libexif/exif-data.h>
#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "core/file_bytes.h"
#include "image/bmp_codec.h"
#include "image/colour_profile.h"
#include "support/test_images.h"

namespace orvik::test {

namespace {

using Bytes = std::vector<uint8_t>;

// An EXIF block holding only the orientation, with its "Exif\0\0" header.
Bytes ExifBlock(int orientation, bool bigEndian) {
  // The byte order chosen here is used both for the block's header and for the orientation value
  // written below.
  ExifData* data = exif_data_new();
  const ExifByteOrder order = bigEndian ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL;
  exif_data_set_byte_order(data, order);
  ExifEntry* entry = exif_entry_new();
  exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
  // Initialising the entry as EXIF_TAG_ORIENTATION gives it a short's format and storage, into
  // which the orientation is then written in the chosen byte order.
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  exif_set_short(entry->data, order, static_cast<ExifShort>(orientation));
  // The IFD holds its own reference to the entry, so dropping this one keeps the entry in the
  // data.
  exif_entry_unref(entry);
  unsigned char* out = nullptr;
  unsigned int size = 0;
  exif_data_save_data(data, &out, &size);
  // The saved buffer is copied into the result before it and the EXIF data are released.
  Bytes block(out, out + size);
  std::free(out);
  exif_data_unref(data);
  return block;
}

// The TIFF structure alone, as PNG and WebP keep it.
Bytes ExifBody(int orientation, bool bigEndian) {
  Bytes block = ExifBlock(orientation, bigEndian);
  // Drops the six header bytes that JPEG's APP1 marker needs and that PNG's eXIf and WebP's EXIF
  // chunks leave out.
  return Bytes(block.begin() + 6, block.end());
}

// Swaps the first and third byte of each of w pixels, turning B, G, R samples into R, G, B for
// libraries that take RGB.
void BgrRowToRgb(const uint8_t* bgr, uint8_t* rgb, int32_t w) {
  for (int32_t x = 0; x < w; ++x) {
    rgb[3 * x] = bgr[3 * x + 2];
    rgb[3 * x + 1] = bgr[3 * x + 1];
    rgb[3 * x + 2] = bgr[3 * x];
  }
}

// libjpeg's encoder writing to memory, set up for w x h pixels of the colour space at quality
// 95; the caller starts it, writes markers and rows, and takes the file with Finish.
class MemoryJpeg {
 public:
  // The error manager is set before jpeg_create_compress, and the size, components and colour
  // space are filled in before jpeg_set_defaults, which reads the colour space.
  MemoryJpeg(int32_t w, int32_t h, int components, J_COLOR_SPACE space) {
    Info.err = jpeg_std_error(&errors_);
    jpeg_create_compress(&Info);
    jpeg_mem_dest(&Info, &out_, &size_);
    Info.image_width = static_cast<JDIMENSION>(w);
    Info.image_height = static_cast<JDIMENSION>(h);
    Info.input_components = components;
    Info.in_color_space = space;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 95, TRUE);
  }
  MemoryJpeg(const MemoryJpeg&) = delete;
  MemoryJpeg& operator=(const MemoryJpeg&) = delete;
  // out_ is the buffer libjpeg's memory destination allocated; it stays owned here until
  // destruction, even after Finish has copied it.
  ~MemoryJpeg() {
    jpeg_destroy_compress(&Info);
    std::free(out_);
  }

  // jpeg_finish_compress writes the last data and end marker and updates out_ and size_, so the
  // bytes can only be copied after it.
  Bytes Finish() {
    jpeg_finish_compress(&Info);
    return Bytes(out_, out_ + size_);
  }

  // Public so the encoders can set header fields and write markers between construction and
  // Finish.
  jpeg_compress_struct Info;

 private:
  jpeg_error_mgr errors_;
  unsigned char* out_ = nullptr;
  unsigned long size_ = 0;
};

Bytes EncodeJpegSample(const ImageBuffer& stored, const SampleOptions& o) {
  // JCS_EXT_BGR lets libjpeg read the stored rows in their B, G, R order without a converted copy.
  MemoryJpeg jpeg(stored.Width, stored.Height, 3, JCS_EXT_BGR);
  jpeg_compress_struct& cinfo = jpeg.Info;
  cinfo.write_JFIF_header = FALSE;  // as cameras write it: Exif first
  // Markers can only be written after jpeg_start_compress and before the first scanline, so the
  // Exif APP1 and the profile go here.
  jpeg_start_compress(&cinfo, TRUE);
  const Bytes exif = ExifBlock(o.Orientation, o.BigEndianExif);
  // JPEG_APP0 + 1 is APP1, the marker that carries EXIF with its header.
  jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  if (!o.IccProfile.empty()) {
    // jpeg_write_icc_profile spreads the profile over as many APP2 markers as its size needs.
    jpeg_write_icc_profile(&cinfo, o.IccProfile.data(), static_cast<unsigned>(o.IccProfile.size()));
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(RowPtr(stored, static_cast<int32_t>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  return jpeg.Finish();
}

void AppendPng(png_structp png, png_bytep data, size_t n) {
  // libpng hands back the vector given to png_set_write_fn; each call appends the next piece of
  // the file.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

Bytes EncodePngSample(const ImageBuffer& stored, const SampleOptions& o) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Any libpng error jumps back here; the structs are destroyed and an empty result reports the
  // failure.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(stored.Width),
               static_cast<png_uint_32>(stored.Height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!o.IccProfile.empty()) {
    // The profile is named "icc"; PNG_COMPRESSION_TYPE_BASE is the only compression the iCCP chunk
    // allows.
    png_set_iCCP(png, info, "icc", PNG_COMPRESSION_TYPE_BASE, o.IccProfile.data(),
                 static_cast<png_uint_32>(o.IccProfile.size()));
  }
  Bytes exif = ExifBody(o.Orientation, o.BigEndianExif);
  // The eXIf chunk is written for every orientation, including 1.
  png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
  png_write_info(png, info);
  // libpng swaps B and R in each row as it writes, so the stored B, G, R rows go out as the RGB
  // the header declares.
  png_set_bgr(png);
  for (int32_t y = 0; y < stored.Height; ++y) {
    png_write_row(png, const_cast<png_bytep>(RowPtr(stored, y)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The file the muxer holds; the muxer and the encoder's bitstream are freed.
Bytes AssembleAndFree(WebPMux* mux, uint8_t* coded) {
  // On a failed assembly the result stays empty; the mux and the encoder's bitstream are freed
  // either way.
  WebPData assembled{nullptr, 0};
  Bytes out;
  if (WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK) {
    out.assign(assembled.bytes, assembled.bytes + assembled.size);
  }
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  WebPFree(coded);
  return out;
}

Bytes EncodeWebpSample(const ImageBuffer& stored, const SampleOptions& o, bool lossy) {
  uint8_t* coded = nullptr;
  // Both encoders read the stored B, G, R rows with their stride; lossy uses quality 95. A zero
  // size means encoding failed.
  const size_t size =
      lossy
          ? WebPEncodeBGR(stored.Bits, stored.Width, stored.Height, stored.Stride, 95.0f, &coded)
          : WebPEncodeLosslessBGR(stored.Bits, stored.Width, stored.Height, stored.Stride, &coded);
  if (size == 0) return {};
  // With NoMetadata the encoder's own output is returned: a simple WebP file without muxed chunks.
  if (o.NoMetadata) {
    Bytes bare(coded, coded + size);
    WebPFree(coded);
    return bare;
  }
  WebPMux* mux = WebPMuxNew();
  const WebPData image{coded, size};
  // With copy set to 1 the mux keeps its own copies of the bitstream, the EXIF and the profile, so
  // the locals may go out of scope before assembly.
  WebPMuxSetImage(mux, &image, 1);
  const Bytes exif = ExifBody(o.Orientation, o.BigEndianExif);
  const WebPData exifData{exif.data(), exif.size()};
  WebPMuxSetChunk(mux, "EXIF", &exifData, 1);
  if (!o.IccProfile.empty()) {
    const WebPData icc{o.IccProfile.data(), o.IccProfile.size()};
    WebPMuxSetChunk(mux, "ICCP", &icc, 1);
  }
  return AssembleAndFree(mux, coded);
}

Bytes EncodeTiffSample(const ImageBuffer& stored, const SampleOptions& o) {
  // libtiff writes to a path, so the file is made in a fresh temporary folder, read back, and the
  // folder removed.
  const std::string dir = MakeTempDir();
  const std::string path = dir + "/sample.tif";
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return {};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(stored.Width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(stored.Height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 7);  // several strips, the last one short
  // TIFF keeps the orientation in its own tag, so no EXIF block is written.
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, static_cast<uint16_t>(o.Orientation));
  if (!o.IccProfile.empty()) {
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(o.IccProfile.size()),
                 o.IccProfile.data());
  }
  // TIFF is told the samples are R, G, B, so each stored row is converted into this buffer before
  // it is written.
  std::vector<uint8_t> row(static_cast<size_t>(stored.Width) * 3);
  for (int32_t y = 0; y < stored.Height; ++y) {
    BgrRowToRgb(RowPtr(stored, y), row.data(), stored.Width);
    // Sample index 0: with PLANARCONFIG_CONTIG all three channels share one scanline.
    TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0);
  }
  TIFFClose(tiff);
  auto bytes = ReadFileBytes(path);
  std::filesystem::remove_all(dir);
  // An unreadable file gives an empty result, as a failed open does.
  return bytes ? *bytes : Bytes{};
}

int AppendGif(GifFileType* gif, const GifByteType* data, int n) {
  // UserData is the vector given to EGifOpen; returning n tells giflib every byte was taken.
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// The picture's own colours as the palette (it must have at most 256).
Bytes EncodeGifSample(const ImageBuffer& picture) {
  // The map orders colours by value; the first pass only collects them, and the loop below numbers
  // them from 0 in that order.
  std::map<ColorValue, int> index;
  for (int32_t y = 0; y < picture.Height; ++y) {
    for (int32_t x = 0; x < picture.Width; ++x) index.emplace(GetPixel(picture, x, y), 0);
  }
  // More than 256 colours cannot fit an 8-bit palette, so the picture is refused with an empty
  // result.
  if (index.size() > 256) return {};
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  int n = 0;
  for (auto& [colour, i] : index) {
    // Red is taken from the low byte, green from the next, blue from the third: 0x00AABBCC gives
    // red 0xCC, green 0xBB, blue 0xAA.
    map->Colors[n] = {static_cast<GifByteType>(colour & 0xFF),
                      static_cast<GifByteType>((colour >> 8) & 0xFF),
                      static_cast<GifByteType>((colour >> 16) & 0xFF)};
    i = n++;
  }
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGif, &error);
  // Colour resolution 8 and background index 0 with the full 256-entry map; the one image covers
  // the whole screen, not interlaced, and uses that global map.
  EGifPutScreenDesc(gif, picture.Width, picture.Height, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, picture.Width, picture.Height, false, nullptr);
  std::vector<GifPixelType> line(static_cast<size_t>(picture.Width));
  for (int32_t y = 0; y < picture.Height; ++y) {
    for (int32_t x = 0; x < picture.Width; ++x) {
      // operator[] finds every colour here, as the first pass added each one.
      line[static_cast<size_t>(x)] = static_cast<GifPixelType>(index[GetPixel(picture, x, y)]);
    }
    EGifPutLine(gif, line.data(), picture.Width);
  }
  // Closing flushes the last image data into out and releases gif.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// libheif's writer callback: userdata is the vector passed to heif_context_write, and pieces are
// appended in the order they arrive.
heif_error AppendHeif(heif_context*, const void* data, size_t size, void* userdata) {
  auto* out = static_cast<Bytes*>(userdata);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
  // Returning heif_error_Ok tells libheif the write succeeded.
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

Bytes EncodeHeifSample(const ImageBuffer& stored, const SampleOptions& o, bool avif) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  Bytes out;
  // HEVC for HEIC, AV1 for AVIF; without an encoder for the format the sample is empty.
  if (heif_context_get_encoder_for_format(
          context, avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder)
          .code != heif_error_Ok) {
    heif_context_free(context);
    return out;
  }
  heif_encoder_set_lossy_quality(encoder, 95);
  heif_image* image = nullptr;
  heif_image_create(stored.Width, stored.Height, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                    &image);
  // One interleaved 8-bit plane holds R, G, B together; its stride can exceed width × 3, so rows
  // are addressed with the stride libheif returns.
  heif_image_add_plane(image, heif_channel_interleaved, stored.Width, stored.Height, 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int32_t y = 0; y < stored.Height; ++y) {
    BgrRowToRgb(RowPtr(stored, y), plane + static_cast<ptrdiff_t>(stride) * y, stored.Width);
  }
  if (!o.IccProfile.empty()) {
    // The raw profile type "prof" stores the ICC profile as it is.
    heif_image_set_raw_color_profile(image, "prof", o.IccProfile.data(), o.IccProfile.size());
  }
  heif_color_profile_nclx* nclx = nullptr;
  // States Display P3 as SMPTE EG 432-1 primaries with the sRGB transfer curve, the BT.601 matrix
  // and full range.
  if (o.NclxDisplayP3) {
    nclx = heif_nclx_color_profile_alloc();
    heif_nclx_color_profile_set_color_primaries(nclx, heif_color_primaries_SMPTE_EG_432_1);
    heif_nclx_color_profile_set_transfer_characteristics(
        nclx, heif_transfer_characteristic_IEC_61966_2_1);
    heif_nclx_color_profile_set_matrix_coefficients(nclx, heif_matrix_coefficients_ITU_R_BT_601_6);
    nclx->full_range_flag = 1;
    heif_image_set_nclx_color_profile(image, nclx);
  }
  heif_encoding_options* options = heif_encoding_options_alloc();
  // heif_orientation numbers its values as EXIF does, 1 to 8, so the cast keeps the meaning.
  options->image_orientation = static_cast<heif_orientation>(o.Orientation);
  // The same NCLX is also given to the encoding options, so the encoder takes its output colour
  // description from it.
  if (nclx != nullptr) options->output_nclx_profile = nclx;
  heif_image_handle* handle = nullptr;
  const heif_error coded = heif_context_encode_image(context, image, encoder, options, &handle);
  // Writer API version 1, with AppendHeif as its write callback.
  heif_writer writer{1, AppendHeif};
  if (coded.code == heif_error_Ok) {
    // Phones also write the orientation in EXIF, which readers must not apply a second time.
    const Bytes exif = ExifBody(o.Orientation, o.BigEndianExif);
    heif_context_add_exif_metadata(context, handle, exif.data(), static_cast<int>(exif.size()));
    heif_context_write(context, &writer, &out);
    // The handle exists only when encoding succeeded, so it is released only then; on failure out
    // stays empty.
    heif_image_handle_release(handle);
  }
  // Everything else is freed in every case; nclx is freed after the options that point at it.
  heif_encoding_options_free(options);
  if (nclx != nullptr) heif_nclx_color_profile_free(nclx);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return out;
}

}  // namespace

// Short lower-case name of each format; a value outside the enum gives an empty string.
const char* SampleFormatName(SampleFormat format) {
  switch (format) {
    case SampleFormat::kJpeg:
      return "jpeg";
    case SampleFormat::kPng:
      return "png";
    case SampleFormat::kBmp:
      return "bmp";
    case SampleFormat::kGif:
      return "gif";
    case SampleFormat::kTiff:
      return "tiff";
    case SampleFormat::kWebp:
      return "webp";
    case SampleFormat::kWebpLossy:
      return "webp_lossy";
    case SampleFormat::kHeic:
      return "heic";
    case SampleFormat::kAvif:
      return "avif";
  }
  return "";
}

// Walks the upright picture and writes each pixel where the orientation stores it. Orientations
// 5-8 swap rows and columns, so the stored buffer is H wide and W high: orientation 6 of a 48×32
// picture is stored 32×48, and upright (0, 0) goes to stored (0, 47).
ImageBuffer StoredForOrientation(const ImageBuffer& upright, int o) {
  const int32_t W = upright.Width;
  const int32_t H = upright.Height;
  const bool across = o >= 5;  // the stored rows run down the upright picture
  ImageBuffer stored;
  CreateBuffer(stored, across ? H : W, across ? W : H);
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      // Where upright (x, y) is stored, as column sx of row sy.
      int32_t sx = x, sy = y;
      switch (o) {
        case 2:
          sx = W - 1 - x;
          break;  // row 0 at the top, column 0 at the right
        case 3:
          sx = W - 1 - x, sy = H - 1 - y;
          break;  // row 0 at the bottom, column 0 right
        case 4:
          sy = H - 1 - y;
          break;  // row 0 at the bottom, column 0 left
        case 5:
          sx = y, sy = x;
          break;  // row 0 at the left, column 0 at the top
        case 6:
          sx = y, sy = W - 1 - x;
          break;  // row 0 at the right, column 0 at the top
        case 7:
          sx = H - 1 - y, sy = W - 1 - x;
          break;  // row 0 at the right, column 0 bottom
        case 8:
          sx = H - 1 - y, sy = x;
          break;  // row 0 at the left, column 0 bottom
        // Orientation 1 keeps each pixel where it is.
        default:
          break;
      }
      SetPixel(stored, sx, sy, GetPixel(upright, x, y));
    }
  }
  return stored;
}

std::vector<uint8_t> EncodeSample(SampleFormat format, const ImageBuffer& upright,
                                  const SampleOptions& options) {
  // The HEIF formats keep their turns in their own boxes, which the encoder writes from the
  // stored pixels and the orientation, as the other formats' tags do.
  const ImageBuffer stored = StoredForOrientation(upright, options.Orientation);
  // BMP and GIF carry no orientation here, so they encode the upright picture.
  switch (format) {
    case SampleFormat::kJpeg:
      return EncodeJpegSample(stored, options);
    case SampleFormat::kPng:
      return EncodePngSample(stored, options);
    case SampleFormat::kBmp:
      return EncodeBmp24(upright);
    case SampleFormat::kGif:
      return EncodeGifSample(upright);
    case SampleFormat::kTiff:
      return EncodeTiffSample(stored, options);
    case SampleFormat::kWebp:
      return EncodeWebpSample(stored, options, false);
    case SampleFormat::kWebpLossy:
      return EncodeWebpSample(stored, options, true);
    case SampleFormat::kHeic:
      return EncodeHeifSample(stored, options, false);
    case SampleFormat::kAvif:
      return EncodeHeifSample(stored, options, true);
  }
  // Reached only for a value outside the enum.
  return {};
}

std::vector<uint8_t> EncodeCmykJpeg(int32_t w, int32_t h, const uint8_t ink[4], bool adobe,
                                    const std::vector<uint8_t>& iccProfile) {
  // Four samples a pixel in JCS_CMYK; libjpeg writes its Adobe APP14 marker only when asked.
  MemoryJpeg jpeg(w, h, 4, JCS_CMYK);
  jpeg_compress_struct& cinfo = jpeg.Info;
  cinfo.write_Adobe_marker = adobe ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  if (!iccProfile.empty()) {
    jpeg_write_icc_profile(&cinfo, iccProfile.data(), static_cast<unsigned>(iccProfile.size()));
  }
  std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
  for (int32_t x = 0; x < w; ++x) {
    for (int c = 0; c < 4; ++c)
      row[4 * static_cast<size_t>(x) + c] = static_cast<uint8_t>(adobe ? 255 - ink[c] : ink[c]);
  }
  // Every row is the same buffer, as the ink is the same everywhere.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  return jpeg.Finish();
}

std::vector<uint8_t> EncodeWebpOnCanvas(const ImageBuffer& frame, int32_t canvasW,
                                        int32_t canvasH) {
  uint8_t* coded = nullptr;
  // The frame is coded losslessly from its B, G, R rows.
  const size_t size =
      WebPEncodeLosslessBGR(frame.Bits, frame.Width, frame.Height, frame.Stride, &coded);
  if (size == 0) return {};
  WebPMux* mux = WebPMuxNew();
  WebPMuxFrameInfo info{};
  info.bitstream = {coded, size};
  // An ANMF frame makes the mux an animation, whose canvas may be larger than the frame; the
  // zeroed info leaves its offset at 0, 0, the top left.
  info.id = WEBP_CHUNK_ANMF;
  info.duration = 100;
  WebPMuxPushFrame(mux, &info, 1);
  // Background colour 0xFFFFFFFF and loop count 0.
  WebPMuxAnimParams params{0xFFFFFFFF, 0};
  WebPMuxSetAnimationParams(mux, &params);
  // The canvas size is set after the frame; a failed assembly gives an empty result through
  // AssembleAndFree.
  WebPMuxSetCanvasSize(mux, canvasW, canvasH);
  return AssembleAndFree(mux, coded);
}

// Three blocks across and two down, each block × block pixels; pixel (x, y) takes colour (y /
// block) × 3 + x / block, so with block 16, (40, 20) is in block row 1, column 2, colour 5.
ImageBuffer MakeBlocks(int32_t block) {
  static constexpr ColorValue kColours[6] = {RGB(220, 40, 40), RGB(40, 160, 60),
                                             RGB(40, 70, 210), RGB(240, 210, 40),
                                             RGB(30, 30, 30),  RGB(230, 230, 230)};
  ImageBuffer picture;
  CreateBuffer(picture, 3 * block, 2 * block);
  for (int32_t y = 0; y < picture.Height; ++y) {
    for (int32_t x = 0; x < picture.Width; ++x) {
      SetPixel(picture, x, y, kColours[(y / block) * 3 + x / block]);
    }
  }
  return picture;
}

}  // namespace orvik::test

// The HEVC encoder keeps a few small blocks of its own to the end of the process; they are
// x265's, made once per encoder, and not a fault of the code under test.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  // Tells LeakSanitizer to ignore leaks reported from the x265 library.
  return "leak:libx265.so\n";
}

extern "C" const char* __lsan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  // Keeps the sanitizer from listing the suppressions it used when the process ends.
  return "print_suppressions=0";
}
