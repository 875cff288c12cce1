// List thumbnails and previews of jigsaws and saved games, and the cache that makes each
// thumbnail once per file name for the life of the program.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "image/image_buffer.h"

namespace orvik {

inline constexpr int32_t kThumbW = 150;
inline constexpr int32_t kThumbH = 112;
inline constexpr int32_t kMarkSize = 16;

// The saved-game mark over the upper-left corner of a picture drawn at (left, top).
void PlaceMark(ImageBuffer& target, int32_t left, int32_t top, const ImageBuffer& mark);

// A 150 x 112 thumbnail: white, the preview centred (scaled down when larger), and the mark
// when one is given.
ImageBuffer BuildThumbnail(const ImageBuffer& preview, const ImageBuffer* mark);

// The preview drawn centred into target (scaled down when larger) on the background colour.
void DrawPreview(ImageBuffer& target, const ImageBuffer* mark, ColorValue background,
                 const ImageBuffer& source);

// A white picture with a one-pixel navy frame: what a list item shows until its thumbnail is
// made, and for good when the file cannot be read.
ImageBuffer MakeThumbPlaceholder();

class ThumbCache {
 public:
  ThumbCache();  // entry 0 is the placeholder, named "---"
  // The entry of a file name, letter case ignored; -1 when there is none.
  int Find(const std::string& name) const;
  // Appends a thumbnail under the name in lower case; returns its index.
  int Add(const std::string& name, ImageBuffer picture);
  void Replace(int index, ImageBuffer picture);
  int Count() const { return static_cast<int>(names_.size()); }
  const std::string& Name(int index) const { return names_[index]; }
  const ImageBuffer& Picture(int index) const { return pictures_[index]; }

 private:
  std::vector<std::string> names_;
  std::vector<ImageBuffer> pictures_;
  std::unordered_map<std::string, int> index_;  // lower-case name -> first entry
};

}  // namespace orvik
