/*
 * Draws list thumbnails and previews: the picture is centred and fitted into the target, with an
 * optional mark just outside its upper-left corner. The picture is scaled bilinearly only when its
 * fitted size differs from its own. ThumbCache keeps parallel vectors of names and pictures plus a
 * map from lower-case name to index, with a framed placeholder at index 0.
 */
#include "jigsaws/thumbnails.h"

#include <algorithm>

#include "jigsaws/browser_rules.h"

namespace orvik {

void PlaceMark(ImageBuffer& target, int32_t left, int32_t top, const ImageBuffer& mark) {
  // The mark sits one pixel up and left of the picture, clamped to the target's edge; a picture at
  // (10, 0) puts the mark at (9, 0).
  CopyRect(target, {std::max(left - 1, 0), std::max(top - 1, 0)}, mark, WholeOf(mark));
}

namespace {

// Draws source centred into target, fitted; returns where it went.
void DrawCentred(ImageBuffer& target, const ImageBuffer& source, int32_t& left, int32_t& top) {
  const auto [w, h] = FitSize({source.Width, source.Height}, {target.Width, target.Height});
  // Integer halves centre the picture; a 100-wide picture in a 150-wide target gives left 25.
  left = (target.Width - w) / 2;
  top = (target.Height - h) / 2;
  if (w == source.Width && h == source.Height) {
    CopyRect(target, {left, top}, source, {0, 0, w, h});
    return;
  }
  ImageBuffer scaled;
  // When the scaled buffer cannot be made, nothing is drawn, but left and top are already set, so
  // a mark still goes there.
  if (!CreateBuffer(scaled, w, h)) return;
  ScaleBilinear(scaled, source);
  CopyRect(target, {left, top}, scaled, {0, 0, w, h});
}

}  // namespace

ImageBuffer BuildThumbnail(const ImageBuffer& preview, const ImageBuffer* mark) {
  ImageBuffer thumb;
  CreateBuffer(thumb, kThumbW, kThumbH);
  FillRect(thumb, {0, 0, kThumbW, kThumbH}, RGB(255, 255, 255));
  // An empty preview leaves a plain white thumbnail with no mark.
  if (preview.Width <= 0 || preview.Height <= 0) return thumb;
  int32_t left = 0;
  int32_t top = 0;
  DrawCentred(thumb, preview, left, top);
  if (mark) PlaceMark(thumb, left, top, *mark);
  return thumb;
}

void DrawPreview(ImageBuffer& target, const ImageBuffer* mark, ColorValue background,
                 const ImageBuffer& source) {
  FillRect(target, WholeOf(target), background);
  if (source.Width <= 0 || source.Height <= 0) return;
  int32_t left = 0;
  int32_t top = 0;
  DrawCentred(target, source, left, top);
  if (mark) PlaceMark(target, left, top, *mark);
}

ImageBuffer MakeThumbPlaceholder() {
  ImageBuffer p;
  CreateBuffer(p, kThumbW, kThumbH);
  FillRect(p, {0, 0, kThumbW, kThumbH}, RGB(255, 255, 255));
  const ColorValue navy = RGB(0, 0, 128);
  // The four lines join at (2, 2) and (148, 110), a frame two pixels inside the 150 x 112 picture.
  DrawLine(p, 2, 2, 148, 2, navy);
  DrawLine(p, 148, 2, 148, 110, navy);
  DrawLine(p, 148, 110, 2, 110, navy);
  DrawLine(p, 2, 110, 2, 2, navy);
  return p;
}

ThumbCache::ThumbCache() {
  names_.push_back("---");
  pictures_.push_back(MakeThumbPlaceholder());
  index_.emplace(names_.back(), 0);
}

int ThumbCache::Find(const std::string& name) const {
  const auto it = index_.find(LowerAscii(name));
  return it == index_.end() ? -1 : it->second;
}

int ThumbCache::Add(const std::string& name, ImageBuffer picture) {
  names_.push_back(LowerAscii(name));
  pictures_.push_back(std::move(picture));
  // emplace keeps an existing key, so a name added twice still maps to its first index, while the
  // new picture is only reachable by index.
  index_.emplace(names_.back(), Count() - 1);
  return Count() - 1;
}

void ThumbCache::Replace(int index, ImageBuffer picture) {
  // Only the picture changes; the name and the map entry stay as they were.
  pictures_[index] = std::move(picture);
}

}  // namespace orvik
