// The named choices of a game's look: how pieces are shaped, whether the picture has a frame,
// and how the pieces' edges are lit. Records and files keep them as bytes; these are their
// values.
#pragma once

#include <cstdint>

namespace orvik {

// The piece shapes a game is cut with; the byte is an index into the browser's list.
enum class ShapeKind : uint8_t { kClassic = 0, kModern = 1, kCurl = 2, kArtistic = 3 };
inline constexpr int kShapeKindCount = 4;

// Whether the picture gets a frame, dealt as one extra piece.
enum class BorderKind : uint8_t { kNone = 0, kFrame = 1 };

enum class EmbossStyle : uint8_t { kNone = 0, kPaper = 1, kCardboard = 2, kFatCard = 3, kWood = 4 };
inline constexpr int kEmbossStyleCount = 5;
// The wood style's side colour until the user picks another (0x00BBGGRR).
inline constexpr int32_t kDefaultWoodColor = 0x49687A;

}  // namespace orvik
