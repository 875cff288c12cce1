/*
 * Opens a path or an address with QDesktopServices, and picks a Qt platform for sessions that
 * won't let the program place its own windows.
 */
#include "platform/desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace orvik {

bool OpenWithDefaultProgram(const std::string& fileOrAddress) {
  const QString text = QString::fromStdString(fileOrAddress);
  // Text containing "://" is taken as an address, anything else as a local file path.
  const QUrl url = text.contains("://") ? QUrl(text) : QUrl::fromLocalFile(text);
  return QDesktopServices::openUrl(url);
}

std::string PlatformForPlacedWindows(const std::function<std::string(const char*)>& env) {
  if (!env("QT_QPA_PLATFORM").empty() || env("DISPLAY").empty()) return {};
  const bool wayland = !env("WAYLAND_DISPLAY").empty() || env("XDG_SESSION_TYPE") == "wayland";
  return wayland ? "xcb" : std::string();
}

}  // namespace orvik
