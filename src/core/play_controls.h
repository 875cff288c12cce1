// Which mouse button and modifier keys rotate a piece or move it to the other board window,
// and the two play modes. Saved games store these eight bytes in this order.
#pragma once

#include <cstdint>

namespace orvik {

// Modifier keys as a bit set.
inline constexpr uint8_t kShiftKey = 1;
inline constexpr uint8_t kAltKey = 2;
inline constexpr uint8_t kCtrlKey = 4;

// Mouse buttons.
inline constexpr uint8_t kLeftButton = 0;
inline constexpr uint8_t kRightButton = 1;
inline constexpr uint8_t kMiddleButton = 2;

struct ButtonAndShift {
  uint8_t Button = kLeftButton;
  uint8_t Shift = 0;

  bool operator==(const ButtonAndShift&) const = default;
};

// The seven button and key combinations the options offer for each action, in their order
// (texts "Key0" .. "Key6"): Left + Alt, Left + Ctrl, Left + Shift, Right, Right + Alt,
// Right + Ctrl, Right + Shift.
inline constexpr ButtonAndShift kControlChoices[7] = {
    {kLeftButton, kAltKey},  {kLeftButton, kCtrlKey},  {kLeftButton, kShiftKey}, {kRightButton, 0},
    {kRightButton, kAltKey}, {kRightButton, kCtrlKey}, {kRightButton, kShiftKey}};

struct PlayControls {
  ButtonAndShift RotCW{kRightButton, kCtrlKey};
  ButtonAndShift RotCCW{kLeftButton, kCtrlKey};
  ButtonAndShift MoveOW{kRightButton, 0};
  uint8_t SingleMainWindow = 0;  // only board 1 is used
  uint8_t ClickToDrag = 0;       // click to pick up, click to put down

  bool operator==(const PlayControls&) const = default;
};

}  // namespace orvik
