// Orvik Jigsaw Kesu: the game's program.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "core/file_names.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "program/program.h"

namespace {

// The options the toolkit takes itself (QGuiApplication's and QApplication's), and whether
// each takes a value.
constexpr std::pair<const char*, bool> kToolkitOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"geometry", true},
    {"style", true},           {"stylesheet", true},
    {"qmljsdebugger", true},   {"reverse", false},
    {"widgetcount", false},    {"nograb", false},
    {"dograb", false},         {"sync", false}};

// What the command line asks for: the file to open, or an answer without the game.
struct CommandLine {
  std::optional<int> ExitStatus;  // set when the program ends after answering
  std::string File;
};

// Parsed before the toolkit's windows start, so that --help and --version answer without a
// display; Qt's parser needs an application object to name the program, which is gone again
// before the game's own is made.
CommandLine ParseCommandLine(int argc, char** argv) {
  QCoreApplication probe(argc, argv);
  QCoreApplication::setApplicationName("orvik-kesu");
  QCoreApplication::setApplicationVersion(QString::fromUtf8(orvik::kVersion));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "A jigsaw puzzle game: open a jigsaw, choose how it is cut, and put the pieces together.");
  // The toolkit's own options ("-platform xcb", "-style fusion", ...) are one word after one
  // dash; they pass through to the toolkit when the game starts.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const auto& [name, value] : kToolkitOptions) {
    QCommandLineOption option(QString::fromUtf8(name));
    if (value) option.setValueName("value");
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("file",
                               "A saved game (.sv1) to go on with, or a jigsaw (.ast) to "
                               "offer in the browser.",
                               "[file]");
  CommandLine result;
  const bool parsed = parser.parse(QCoreApplication::arguments());
  const QStringList files = parser.positionalArguments();
  if (!parsed || files.size() > 1) {
    const QString why = parsed ? QString("more than one file given") : parser.errorText();
    std::fprintf(stderr, "orvik-kesu: %s\nTry 'orvik-kesu --help'.\n", qPrintable(why));
    result.ExitStatus = 2;
  } else if (parser.isSet("help-all")) {
    parser.process(QCoreApplication::arguments());  // prints the toolkit's options too, and ends
  } else if (parser.isSet("help")) {
    std::fputs(qPrintable(parser.helpText()), stdout);
    result.ExitStatus = 0;
  } else if (parser.isSet("version")) {
    std::printf("orvik-kesu %s\n", orvik::kVersion);
    result.ExitStatus = 0;
  } else if (!files.isEmpty()) {
    result.File = files.front().toStdString();
  }
  return result;
}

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
  const CommandLine commandLine = ParseCommandLine(argc, argv);
  if (commandLine.ExitStatus) return *commandLine.ExitStatus;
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
  // A saved game or jigsaw file given (the file a user opened on the desktop).
  if (!commandLine.File.empty()) {
    std::error_code ec;
    const std::filesystem::path given = commandLine.File;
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
