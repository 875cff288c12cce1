// Orvik Jigsaw Kesu: the game's program.
#include <QApplication>
#include <QIcon>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/file_names.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "program/program.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The splash's time counts from here, before the toolkit starts.
  const auto startedAt = std::chrono::steady_clock::now();
  if (!HasDisplay()) {
    std::fprintf(stderr, "orvik-kesu: no display to show the game on (DISPLAY is not set)\n");
    return 1;
  }
  // Pockets and the thumbnail place themselves: under Wayland the game runs through XWayland.
  const std::string platform = orvik::PlatformForPlacedWindows([](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  });
  if (!platform.empty()) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
  QApplication app(argc, argv);
  QApplication::setDesktopFileName("orvik-kesu");
  QIcon icon;
  for (const char* size : {"-48", "-64", "-128", ""}) {
    icon.addFile(QString(":/art/orvik-kesu%1.png").arg(size));
  }
  QApplication::setWindowIcon(icon);
  // The game ends with its main window, whatever tool windows are still up.
  QApplication::setQuitOnLastWindowClosed(false);

  std::string error;
  const std::string exeDir = QCoreApplication::applicationDirPath().toStdString();
  const std::string programDir =
      orvik::ChooseProgramFolder(exeDir, orvik::UserDataFolder(), &error);
  if (programDir.empty()) {
    orvik::ShowMessageBox(nullptr, "The game cannot keep its files: " + error,
                          orvik::MsgIcon::kError);
    return 2;
  }
  orvik::ProgramOptions options;
  options.StartedAt = startedAt;
  // One optional argument: a saved game or jigsaw file (the file a user opened on the desktop).
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() > 1) {
    std::error_code ec;
    const std::filesystem::path given = arguments.at(1).toStdString();
    options.OpenAtStart = std::filesystem::absolute(given, ec).string();
    if (ec) options.OpenAtStart = given.string();
  }
  options.ProgramDir = programDir;
  options.PicturesDir = orvik::UserPicturesFolder();
  options.DocumentsDir = orvik::UserDocumentsFolder();
  options.TempDir = orvik::UserTempFolder();
  orvik::Program program(options);
  program.Start();
  return QApplication::exec();
}
