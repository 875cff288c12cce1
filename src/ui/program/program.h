// The program: its folders and state, its windows (made once, living until it ends) and the
// units that run them, the start with the splash, and the orderly end.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "program/program_parts.h"

namespace orvik {

class TF_AboutOrvikKesu;
class GameSession;
class FileImports;
class ProgramSettings;
class ProgramCommands;
class PlayHelps;
class WindowLinks;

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
  // has been up long enough; FinishedStarting() tells when.
  void Start();
  bool FinishedStarting() const { return finished_; }
  // Runs when the start is complete (tests wait for it).
  std::function<void()> OnStarted;

  ProgramState& State() { return state_; }
  const FileNames& Names() const { return state_.Names; }
  Game& GameInPlay() { return state_.Play; }

  // The units, once Start() made the windows.
  GameSession& Session() { return *session_; }
  FileImports& Imports() { return *imports_; }
  ProgramSettings& Settings() { return *settings_; }
  ProgramCommands& Commands() { return *commands_; }
  PlayHelps& Helps() { return *helps_; }

  TF_Main& Main() { return *windows_.Main; }
  TF_DirViewOrvik& Browser() { return *windows_.Browser; }
  TF_Options& OptionsWindow() { return *windows_.Options; }
  TF_HelpViewer& HelpViewer() { return *windows_.HelpViewer; }
  TF_Info& Info() { return *windows_.Info; }
  TF_Help& QuickHelp() { return *windows_.QuickHelp; }
  TF_Progress& Progress() { return *windows_.Progress; }
  TF_Small& Thumbnail() { return *windows_.Thumbnail; }
  PocketSet& Pockets() { return *windows_.Pockets; }
  MagnifyingGlass& Glass() { return *windows_.Glass; }
  AppHost& Host() { return *host_; }
  SoundPlayer& Sounds() { return *windows_.Sounds; }

 private:
  void CreateWindows();
  void SetUpMainWindow();
  void FinishStart();
  bool CloseRequested();

  ProgramOptions options_;
  ProgramState state_;
  GameWindows windows_;
  TF_AboutOrvikKesu* splash_ = nullptr;
  bool finished_ = false;
  // The units outlive the windows, whose callbacks reach them until the windows are gone.
  std::unique_ptr<AppHost> host_;
  std::unique_ptr<ProgramSettings> settings_;
  std::unique_ptr<WindowLinks> links_;
  std::unique_ptr<PlayHelps> helps_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<FileImports> imports_;
  std::unique_ptr<ProgramCommands> commands_;
};

}  // namespace orvik
