// What the play engine asks of the windows, answered by the program: repaints of the board
// pictures, the rubber band, the context menu, the progress window, sounds and messages.
#pragma once

#include <functional>

#include "board/board_host.h"

namespace orvik {

class TF_Main;
class TF_Progress;
class PocketSet;
class MagnifyingGlass;
class BoardImage;
class SoundPlayer;

class AppHost : public BoardHost {
 public:
  AppHost(TF_Main& main, TF_Progress& progress, SoundPlayer& sounds)
      : main_(main), progress_(progress), sounds_(sounds) {}

  void ProgressStart(LangSection section, const std::string& key, int steps) override;
  void ProgressDone() override;
  void ProgressStep() override;
  int ProgressPosition() const override;
  void SetProgressPosition(int position) override;
  void ShowPlainMessage(const std::string& text) override;
  void ShowLangMessage(LangSection section, const std::string& key) override;
  void ShowError(const std::string& text) override;

  void Repaint(int window, const Rect& rect) override;
  void Wait(int milliseconds) override;
  void PopupContextMenu(int window, int x, int y) override;
  void PopupPieceMenu(int window, int x, int y, int32_t piece) override {
    if (OnPieceMenu) OnPieceMenu(window, x, y, piece);
  }
  void ShowBand(int window, const Rect& rect) override;
  void HideBand(int window) override;
  void ShowBoardImage(int window) override;
  bool TransferDragged(int sourceWindow, int x, int y, bool outside) override;
  bool MapThroughGlass(int window, int& x, int& y) override;
  void RefreshGlass() override;
  void WindowColorChanged(int window, ColorValue colour) override;
  void PocketContentChanged(int window) override;
  void SetArrangeEnabled(bool enabled) override;
  bool ProgressShowing() const override;
  void PlaySound(const std::string& name) override;
  void PuzzleSolved() override {
    if (OnSolved) OnSolved();
  }

  // The program's clock, which the engine's click timing follows too (tests move it).
  double Now() const override { return Clock ? Clock() : BoardHost::Now(); }
  std::function<double()> Clock;

  std::function<void()> OnSolved;
  std::function<void(int window, int x, int y, int32_t piece)> OnPieceMenu;
  // The pockets, once they exist: their pictures repaint and take part in play.
  void SetPockets(PocketSet* pockets) { pockets_ = pockets; }
  void SetGlass(MagnifyingGlass* glass) { glass_ = glass; }

 private:
  BoardImage* ImageOf(int window);

  TF_Main& main_;
  TF_Progress& progress_;
  SoundPlayer& sounds_;
  PocketSet* pockets_ = nullptr;
  MagnifyingGlass* glass_ = nullptr;
};

}  // namespace orvik
