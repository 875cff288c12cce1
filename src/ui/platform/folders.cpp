#include "platform/folders.h"

#include <unistd.h>

#include <QStandardPaths>
#include <filesystem>
#include <system_error>

#include "core/file_names.h"

namespace orvik {
namespace fs = std::filesystem;

const std::vector<std::string> kShippedEntries = {
    "language", "jigsaws", "thumb", "set.wav", "win.wav", "pic_orvik.dat", "CREDITS", "licenses"};

namespace {

bool Writable(const std::string& dir) {
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// Copies what the user's folder lacks; files the user already has (settings, saved games,
// downloaded jigsaws) are never overwritten.
void Seed(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  for (const std::string& name : kShippedEntries) {
    const fs::path source = from / name;
    if (!fs::exists(source, ec)) continue;
    fs::copy(source, to / name, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
  }
}

std::string StandardFolder(QStandardPaths::StandardLocation location) {
  const QString path = QStandardPaths::writableLocation(location);
  return path.isEmpty() ? std::string() : AsFolder(path.toStdString());
}

}  // namespace

std::string ChooseProgramFolder(const std::string& exeDir, const std::string& userDataDir,
                                std::string* error) {
  std::error_code ec;
  const bool installed = fs::exists(fs::path(exeDir) / kInstalledMark, ec);
  if (!installed && Writable(exeDir)) return AsFolder(exeDir);
  if (userDataDir.empty()) {
    if (error) *error = exeDir + " cannot be written and there is no folder for the user's data";
    return "";
  }
  fs::create_directories(userDataDir, ec);
  if (ec || !Writable(userDataDir)) {
    if (error) *error = userDataDir + ": " + (ec ? ec.message() : "cannot be written");
    return "";
  }
  Seed(exeDir, userDataDir);
  return AsFolder(userDataDir);
}

std::string UserPicturesFolder() {
  return StandardFolder(QStandardPaths::PicturesLocation);
}

std::string UserDocumentsFolder() {
  return StandardFolder(QStandardPaths::DocumentsLocation);
}

std::string UserTempFolder() {
  return StandardFolder(QStandardPaths::TempLocation);
}

std::string UserDataFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return base.isEmpty() ? std::string() : AsFolder(base.toStdString()) + "orvik-kesu";
}

}  // namespace orvik
