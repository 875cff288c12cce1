#include "image/picture_notes.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace orvik {

namespace {

struct ExifDataDeleter {
  void operator()(ExifData* d) const { exif_data_unref(d); }
};

// Mirrors each row in place.
void MirrorRows(ImageBuffer& picture) {
  for (int32_t y = 0; y < picture.Height; ++y) {
    uint8_t* row = RowPtr(picture, y);
    for (int32_t l = 0, r = picture.Width - 1; l < r; ++l, --r) {
      std::swap_ranges(row + 3 * l, row + 3 * l + 3, row + 3 * r);
    }
  }
}

void MirrorColumns(ImageBuffer& picture) {
  for (int32_t t = 0, b = picture.Height - 1; t < b; ++t, --b) {
    std::swap_ranges(RowPtr(picture, t), RowPtr(picture, t) + 3 * picture.Width,
                     RowPtr(picture, b));
  }
}

}  // namespace

int ExifOrientation(std::span<const uint8_t> exif) {
  static constexpr uint8_t kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  // libexif reads only blocks that start with the APP1 header; WebP and PNG store the TIFF
  // structure alone.
  std::vector<uint8_t> block;
  if (exif.size() < sizeof kHeader || std::memcmp(exif.data(), kHeader, sizeof kHeader) != 0) {
    block.assign(kHeader, kHeader + sizeof kHeader);
  }
  block.insert(block.end(), exif.begin(), exif.end());
  if (block.size() > 0xFFFFFFFFu) return kUpright;
  std::unique_ptr<ExifData, ExifDataDeleter> data(exif_data_new());
  if (!data) return kUpright;
  // Only the orientation is wanted: leave maker notes and tag repairs alone.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
  exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
  exif_data_load_data(data.get(), block.data(), static_cast<unsigned int>(block.size()));
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->data == nullptr || entry->size < 2) {
    return kUpright;
  }
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
  return value >= 1 && value <= 8 ? value : kUpright;
}

bool ApplyOrientation(ImageBuffer& picture, int orientation) {
  switch (orientation) {
    case 2:
      MirrorRows(picture);
      return true;
    case 3:
      MirrorRows(picture);
      MirrorColumns(picture);
      return true;
    case 4:
      MirrorColumns(picture);
      return true;
    case 5:
    case 6:
    case 7:
    case 8:
      break;
    default:
      return true;
  }
  ImageBuffer turned;
  if (!RotateClockwise(turned, picture)) return false;
  // The other three are the quarter turn mirrored: along the main diagonal (5), the other
  // diagonal (7), or half round again (8, a quarter turn anticlockwise).
  if (orientation == 5 || orientation == 8) MirrorRows(turned);
  if (orientation == 7 || orientation == 8) MirrorColumns(turned);
  picture = std::move(turned);
  return true;
}

}  // namespace orvik
