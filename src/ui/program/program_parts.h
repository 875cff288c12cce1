// What the program's units share: the game in play with what goes with it, the file names and
// settings, and the windows, which are made once and live until the program ends.
#pragma once

#include <functional>
#include <string>

#include "board/game.h"
#include "core/file_names.h"
#include "core/random.h"
#include "formats/settings.h"
#include "session/open_game.h"

namespace orvik {

class TF_Main;
class TF_DirViewOrvik;
class TF_DownloadOrvik;
class TF_Options;
class TF_HelpViewer;
class TF_Info;
class TF_Help;
class TF_Progress;
class TF_Small;
class PocketSet;
class MagnifyingGlass;
class SoundPlayer;
class AppHost;

// The plain state of one run.
struct ProgramState {
  FileNames Names;
  Settings Current;  // the settings as the game last read or applied them
  Game Play;
  GameExtras Extras;  // the preview, texts and whole picture of the game in play
  RandomGenerator Rng;
  // The clock of the auto-save and of the time played, in seconds; tests move it.
  std::function<double()> Clock;
};

struct GameWindows {
  TF_Main* Main = nullptr;
  TF_DirViewOrvik* Browser = nullptr;
  TF_DownloadOrvik* Download = nullptr;
  TF_Options* Options = nullptr;
  TF_HelpViewer* HelpViewer = nullptr;
  TF_Info* Info = nullptr;
  TF_Help* QuickHelp = nullptr;
  TF_Progress* Progress = nullptr;
  TF_Small* Thumbnail = nullptr;
  PocketSet* Pockets = nullptr;
  MagnifyingGlass* Glass = nullptr;
  SoundPlayer* Sounds = nullptr;
  AppHost* Host = nullptr;
};

}  // namespace orvik
