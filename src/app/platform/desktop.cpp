/*
 * Opens a file or web address with the desktop's program: text containing "://" goes as a URL,
 * anything else as a local file.
 */
#include "app/platform/desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace orvik {

bool OpenWithDefaultProgram(const std::string& fileOrAddress) {
  const QString text = QString::fromStdString(fileOrAddress);
  const QUrl url = text.contains("://") ? QUrl(text) : QUrl::fromLocalFile(text);
  return QDesktopServices::openUrl(url);
}

}  // namespace orvik
