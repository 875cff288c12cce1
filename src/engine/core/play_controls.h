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

// An event's shift state goes on after the modifier keys: the buttons held, and a double click.
inline constexpr uint8_t kLeftHeld = 8;
inline constexpr uint8_t kRightHeld = 16;
inline constexpr uint8_t kMiddleHeld = 32;
inline constexpr uint8_t kDoubleClick = 64;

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

// The two named control schemes of the options; any other set of controls is "Other".
inline constexpr PlayControls kStandardScheme{};
inline constexpr PlayControls kSimpleScheme{
    {kRightButton, 0}, {kRightButton, kCtrlKey}, {kLeftButton, kCtrlKey}, 1, 1};

// The entry of kControlChoices equal to the pair, or -1.
inline int ControlChoiceIndex(ButtonAndShift pair) {
  for (int i = 0; i < 7; ++i) {
    if (kControlChoices[i] == pair) return i;
  }
  return -1;
}

// The scheme (0 Standard, 1 Simple, 2 Other) of three chosen entries (-1: none chosen) and the
// two play modes.
inline int DetectPlayScheme(int rotCW, int rotCCW, int moveOW, bool single, bool clickToDrag) {
  if (rotCW < 0 || rotCCW < 0 || moveOW < 0) return 2;
  const PlayControls c{kControlChoices[rotCW], kControlChoices[rotCCW], kControlChoices[moveOW],
                       static_cast<uint8_t>(single ? 1 : 0),
                       static_cast<uint8_t>(clickToDrag ? 1 : 0)};
  if (c == kStandardScheme) return 0;
  if (c == kSimpleScheme) return 1;
  return 2;
}

// The three actions need three different entries; an action without one never clashes.
inline bool ControlChoicesDiffer(int rotCW, int rotCCW, int moveOW) {
  const auto same = [](int a, int b) { return a >= 0 && a == b; };
  return !same(rotCW, rotCCW) && !same(rotCW, moveOW) && !same(rotCCW, moveOW);
}

}  // namespace orvik
