#include "platform/folders.h"

#include <unistd.h>

#include <QStandardPaths>
#include <filesystem>
#include <fstream>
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

std::string ReadSmallFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(256, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// Copies what the user's folder lacks; files the user already has (settings, saved games,
// downloaded jigsaws) are never overwritten. When the installation is of another version than
// the one the folder was filled from, the shipped files (language files and help, sounds,
// picture shapes, the download list, credits) are brought up to date; the jigsaws stay.
void Seed(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  const std::string installed = ReadSmallFile(from / kInstalledMark);
  const bool newer = !installed.empty() && ReadSmallFile(to / kShippedMark) != installed;
  for (const std::string& name : kShippedEntries) {
    const fs::path source = from / name;
    if (!fs::exists(source, ec)) continue;
    const auto replace = newer && name != "jigsaws" ? fs::copy_options::overwrite_existing
                                                    : fs::copy_options::skip_existing;
    fs::copy(source, to / name, fs::copy_options::recursive | replace, ec);
  }
  if (newer) std::ofstream(to / kShippedMark, std::ios::binary) << installed;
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
    if (error) {
      *error = exeDir + (installed ? " is an installed copy" : " cannot be written") +
               " and there is no folder for the user's data";
    }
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
