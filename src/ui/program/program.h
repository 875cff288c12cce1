// The program: its folders and state, its windows (created once, living until it ends), the
// start with the splash, the settings and the language, the game in play with the commands
// that open, play and save it, and the orderly end.
#pragma once

#include <QObject>
#include <QTimer>
#include <QTranslator>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/undo.h"
#include "core/file_names.h"
#include "core/play_clock.h"
#include "core/random.h"
#include "formats/game_save.h"
#include "formats/settings.h"
#include "program/app_host.h"
#include "session/system_report.h"

namespace orvik {

class TF_Main;
class TF_DirViewOrvik;
class TF_DownloadOrvik;
class TF_Options;
class TF_HelpViewer;
class TF_Info;
class TF_Help;
class TF_Progress;
class TF_AboutOrvikKesu;
class TF_Small;
class PocketSet;
class MagnifyingGlass;
class SoundPlayer;

struct ProgramOptions {
  std::string ProgramDir;  // the folder with the settings, language files and jigsaws
  std::string PicturesDir;
  std::string DocumentsDir;
  std::string TempDir;
  // How long the splash stays at least, counted from StartedAt; tests start at once.
  int SplashMilliseconds = 2000;
  std::chrono::steady_clock::time_point StartedAt = std::chrono::steady_clock::now();
  // A saved game or jigsaw file to open once started (the file a user opened on the desktop).
  std::string OpenAtStart;
};

class Program : public QObject {
  Q_OBJECT
 public:
  explicit Program(ProgramOptions options);
  ~Program() override;

  // The start: the splash, the windows, the settings and the language. The rest (the splash
  // gone, the last game offered, the quick help) follows from the event loop once the splash
  // has been up long enough; Started() tells when.
  void Start();
  bool FinishedStarting() const { return finished_; }
  // Runs when the start is complete (tests wait for it).
  std::function<void()> OnStarted;

  // The save prompt before a game is replaced and before the end: false keeps things as they
  // are (Cancel, or a Save As left without a file).
  bool QuerySaveChanges();

  // The one entry for opening a jigsaw or a saved game (direct: a saved game opens without the
  // browser).
  void OpenFile(const std::string& path, bool direct);
  // The main window's download command: the download window, then the offer to open the
  // first jigsaw it fetched.
  void DownloadCommand();
  // The options dialog, and every change it makes applied to the running game.
  void OptionsCommand();
  // Shows a topic of the help file of the language in use.
  void ShowHelpTopic(const std::string& topic);
  // The system report, written to the documents folder and opened.
  void ReportCommand();
  ReportFacts GatherReportFacts() const;
  void SaveCommand();
  // True when the user chose a file and the game was saved there.
  bool SaveAsCommand();
  void AutoSaveTick();
  void SaveSolvedImageCommand();
  // Packs a picture (asked for when none is given) into a new jigsaw of a name the user
  // chooses and offers it in the browser.
  void NewJigsawFromPicture(std::string picture = {});
  // A file dropped on the main window: a picture becomes a new jigsaw, a jigsaw or saved game
  // opens as one opened on the desktop.
  void OpenDroppedFile(const std::string& path);
  void ShowImageInfo();

  // Loads a language by name (its file in the language folder) and applies it to every
  // window; false (with a message shown) when its file is missing.
  bool LoadLanguageNamed(const std::string& name);
  void ApplyLanguage();
  void AddRecentFile(const std::string& path);

  // Reads the settings into the windows, and back into the file.
  void LoadSettings();
  void SaveSettings();

  // Asks for the solved picture's file; tests answer it.
  std::function<std::string(const std::string& suggested)> AskSolvedImagePath;
  // Ask for the picture of a new jigsaw ("": cancelled) and for its name (none: cancelled);
  // tests answer them.
  std::function<std::string()> AskPicturePath;
  std::function<std::optional<std::string>(const std::string& suggested)> AskJigsawName;
  // Asks for a background colour (-1: cancelled); tests answer it.
  std::function<ColorValue(ColorValue current)> AskColour;

  const FileNames& Names() const { return names_; }
  Game& GameInPlay() { return game_; }
  const std::vector<std::string>& RecentFiles() const { return recent_; }
  TF_Main& Main() { return *main_; }
  TF_DirViewOrvik& Browser() { return *browser_; }
  TF_DownloadOrvik& Download() { return *download_; }
  TF_Options& OptionsWindow() { return *optionsWindow_; }
  TF_HelpViewer& HelpViewer() { return *helpViewer_; }
  TF_Info& Info() { return *info_; }
  TF_Help& QuickHelp() { return *quickHelp_; }
  TF_Progress& Progress() { return *progress_; }
  TF_Small& Thumbnail() { return *thumb_; }
  PocketSet& Pockets() { return *pockets_; }
  MagnifyingGlass& Glass() { return *glass_; }
  AppHost& Host() { return *host_; }
  SoundPlayer& Sounds() { return *sounds_; }
  const Settings& CurrentSettings() const { return settings_; }
  QTimer& AutoSaveTimer() { return *T_AutoSave; }
  // The clock of the auto-save and of the time played, in seconds; tests move it.
  std::function<double()> Clock;

  // Undo and redo of play, sorting out edge pieces, the hint, the time played
  // (program_aids.cpp).
  // The changes of play since the last step become one step of the history.
  void RecordPlay();
  // One step back (forward false) or forward.
  void StepHistory(bool forward);
  const PlayHistory& History() const { return history_; }
  // The loose edge pieces of both boards into a pocket (pocket -1: an empty one, else the one
  // holding fewest), or with selectOnly only selected on the board shown.
  void SortEdgePieces(int pocket, bool selectOnly);
  // Shows where a piece belongs: the thumbnail flashes, the board outlines a built spot.
  void ShowHint(int32_t piece);
  // The hint for the piece under the pointer; false when there is none.
  bool HintUnderPointer();
  // The time played counted up to now (paused or not), and its text.
  void ClockTick();
  bool ClockPaused() const;
  double PlayedSeconds() const { return playClock_.Seconds(); }
  std::string PlayTimeText(double seconds) const;
  const PlayTimes& Times() const { return times_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateWindows();
  void SetUpMainWindow();
  void ConnectCommands();
  void ConnectBoard();
  void ConnectPockets();
  void ConnectThumbnail();
  void ConnectGlass();
  void ToggleThumbnail();
  // The thumbnail becomes the active window: first in the activation list, its frame lit.
  void ActivateThumbnail();
  // Every mark shown only while the pointer is on it goes: a lit toolbar button, the tool
  // windows' close buttons.
  void HideHoverMarks();
  void FinishStart();
  bool CloseRequested();
  void ShowRecentFiles();
  bool StartGame(const std::string& path);
  void AfterGameStarted(const std::string& path);
  // Saves the game in play; a failure is shown and gives false.
  bool SaveGameTo(const std::string& path, SaveKind kind);
  bool ReadSelection(const std::string& path);
  void OpenStartFile(const std::string& path);
  void ClearSelectionIfAny();
  void ChooseColour(const std::function<void(ColorValue)>& apply);
  void PuzzleSolved();
  void Resized();
  void SetUpPlayAids();
  void UpdateHistoryCommands();
  void PieceMenuUnderPointer();
  void HideHintOutline();
  // The time of the game just opened (a saved game goes on from its time), and the time kept
  // for a game saved to path.
  void StartPlayClock();
  void KeepPlayTime(const std::string& path);
  // The texts of the finish window about the time, with the best time recorded.
  std::vector<QString> FinishTimeLines();
  void SaveTimes();

  ProgramOptions options_;
  FileNames names_;
  Settings settings_;
  Game game_;
  RandomGenerator rng_;
  // What goes with the game in play: the image info window's picture and text, and the whole
  // picture for the thumbnail and the solved image.
  ImageBuffer preview_;
  std::vector<std::string> infoLines_;
  ImageBuffer sourcePicture_;
  std::vector<std::string> recent_;  // most recent first, real paths
  double lastAutoSave_ = 0;
  bool finished_ = false;
  QString saveImageTitle_;

  TF_AboutOrvikKesu* splash_ = nullptr;
  TF_Main* main_ = nullptr;
  TF_DirViewOrvik* browser_ = nullptr;
  TF_DownloadOrvik* download_ = nullptr;
  TF_Options* optionsWindow_ = nullptr;
  TF_HelpViewer* helpViewer_ = nullptr;
  QTranslator qtTexts_;  // the toolkit's texts in the language in use
  std::string qtLanguage_;
  TF_Info* info_ = nullptr;
  TF_Help* quickHelp_ = nullptr;
  TF_Progress* progress_ = nullptr;
  TF_Small* thumb_ = nullptr;
  PocketSet* pockets_ = nullptr;
  MagnifyingGlass* glass_ = nullptr;
  bool thumbPlaced_ = false;  // the thumbnail was shown once (centred on the screen)
  SoundPlayer* sounds_ = nullptr;
  QTimer* T_AutoSave = nullptr;
  std::unique_ptr<AppHost> host_;
  PlayHistory history_;
  bool recordPending_ = false;
  PlayClock playClock_;
  PlayTimes times_;
  bool timesRead_ = false;  // the times file read (or absent): it may be written
  QTimer* T_Clock = nullptr;
  QTimer* T_Outline = nullptr;  // hides a hint's outline on the board
  int32_t menuPiece_ = -1;      // the piece whose menu is open
};

}  // namespace orvik
