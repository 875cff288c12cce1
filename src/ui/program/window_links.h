// How the play windows work together: the pointer's events of every board picture and pocket
// turned into engine calls, the pockets and the thumbnail shown, activated and followed by the
// glass, and the marks shown under the pointer hidden when it moves on.
#pragma once

#include <QObject>

#include "program/program_parts.h"

namespace orvik {

class WindowLinks : public QObject {
  Q_OBJECT
 public:
  WindowLinks(ProgramState& state, GameWindows& windows);

  // The thumbnail shown or hidden (the Game menu and its button).
  void ToggleThumbnail();
  // The thumbnail becomes the active window: first in the activation list, its frame lit.
  void ActivateThumbnail();
  // Every mark shown only while the pointer is on it goes: a lit toolbar button, the tool
  // windows' close buttons.
  void HideHoverMarks();

 private:
  void ConnectBoard();
  void ConnectPockets();
  void ConnectThumbnail();
  void ConnectGlass();

  Game& game_;
  GameWindows& w_;
  bool thumbPlaced_ = false;  // the thumbnail was shown once (centred on the screen)
};

}  // namespace orvik
