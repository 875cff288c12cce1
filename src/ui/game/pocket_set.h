// The four pockets together: opening and closing them from the Pockets menu and the toolbar,
// Tile and Cascade, their stacking ranks and the activation list, their captions and scroll
// ranges, a game's reset and a saved game's restore, and the move of dragged pieces between
// the board and the pockets.
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "board/windows/pockets.h"
#include "formats/saved_game.h"
#include "game/pocket_window.h"

namespace orvik {

class TF_Main;

class PocketSet : public QObject {
  Q_OBJECT
 public:
  PocketSet(const Skin& skin, Game& game, BoardHost& host, TF_Main& main);

  TF_Pocket& Pocket(int k) { return *pockets_[k]; }
  const PocketRanks& Ranks() const { return ranks_; }
  PocketRanks& Ranks() { return ranks_; }
  // The picture of window w: a board picture or a pocket's.
  BoardImage& PlayImage(int w);

  // The Pockets menu and the pocket buttons: a shown pocket closes, a hidden one opens (set up
  // anew at a quarter of the board when it has no picture).
  void Toggle(int k);
  void Tile();
  void Cascade();
  // The pocket becomes the top one and the active window; the main window, the active one.
  void Activate(int k);
  void ActivateMain();
  // kNoWindow while the main window is the active window, else the window of the active
  // pocket or the thumbnail.
  int Active() const { return active_; }
  void SetActive(int window) { active_ = window; }

  // With reset: a board-sized picture of the pocket's colour, scrolled home. Always: the
  // picture may reach w x h and the window fits its scroll box to it. False when memory ran
  // out (the pocket then has no picture).
  bool OpenPocketImage(int k, int32_t w, int32_t h, bool reset);
  // The groups in the pocket, shown in its caption and by its button.
  int32_t UpdatePocketCaption(int k);
  void UpdatePocketRange(int k);
  // A new game: every pocket empty, hidden, without picture.
  void ResetPocket(int k);
  // The top pocket under a screen point (not `excluded`), or -1.
  int PocketAt(QPoint screen, int excluded) const;
  // Whether the point of pocket k's picture lies outside what its scroll box shows.
  bool OutsideView(int k, int x, int y) const;

  // Decides on a pointer move of a drag (home: the window the drag started in, x, y in its
  // picture) whether the dragged pieces go into another window, and moves them there.
  bool TransferDragged(int home, int x, int y, bool outside);

  std::array<PocketRecord, kPocketCount> Records() const;
  // A saved game's pockets, after every pocket was reset; the board is laid out already.
  void Restore(const std::array<PocketRecord, kPocketCount>& records);
  // The board changed size: the pockets' pictures follow it.
  void BoardResized();
  void ApplyLanguage();

  // The pocket's own background colour (its context menu); the program asks for the colour.
  std::function<void(int window)> OnChooseBackground;
  // Before a pocket command: a selection on the board is cleared.
  std::function<void()> OnCommand;
  // A pocket was activated (the glass goes back on top).
  std::function<void()> OnActivated;

 private:
  void Closed(int k);
  // Tile and Cascade: the shown pockets, restored, take the places given for their count.
  void PlaceShown(const std::function<std::vector<Rect>(int count)>& places);
  Rect BoardAreaOnScreen() const;

  Game& game_;
  BoardHost& host_;
  TF_Main& main_;
  std::array<TF_Pocket*, kPocketCount> pockets_{};
  PocketRanks ranks_;
  int active_ = kNoWindow;
};

}  // namespace orvik
