/*
 * Builds the keepsake picture and writes it to disk. ComposeSolvedImage paints the picture onto a
 * white canvas two pixels wider and 53 taller than it, then adds a caption row made from the info
 * lines and a row of facts with the date at the right. SaveSolvedImage converts that QImage back
 * into an ImageBuffer and encodes it as a 24-bit BMP.
 */
#include "game/solved_image.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include "core/file_bytes.h"
#include "core/text.h"
#include "image/bmp_codec.h"
#include "platform/qt_image.h"

namespace orvik {

QImage ComposeSolvedImage(const ImageBuffer& picture, const SolvedImageFacts& facts) {
  const int w = picture.Width, h = picture.Height;
  QImage out(w + 2, h + 53, QImage::Format_RGB888);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(1, 1, ToQImage(picture));
  p.setPen(Qt::black);
  p.drawLine(0, h, w, h);
  QFont font = p.font();
  font.setPointSize(10);
  font.setBold(false);
  p.setFont(font);
  QString caption;
  for (const std::string& line : facts.InfoLines) {
    const std::string_view trimmed = TrimControls(line);
    // Control characters are trimmed away, lines left empty are dropped, and each kept line is
    // followed by three spaces as a separator.
    if (!trimmed.empty()) caption += QString::fromStdString(std::string(trimmed)) + "   ";
  }
  // Used when no info line has visible text.
  if (caption.isEmpty()) caption = "Unknown image";
  const QFontMetrics metrics(font);
  p.drawText(10, h + 5 + metrics.ascent(), caption);
  p.drawLine(0, h + 25, w, h + 25);
  // The facts one after the other, each where the one before ends.
  const int baseline = h + 30 + metrics.ascent();
  int x = 10;
  auto write = [&](const QString& text, const QColor& colour, bool bold) {
    QFont f = font;
    f.setBold(bold);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(x, baseline, text);
    x += QFontMetrics(f).horizontalAdvance(text);
  };
  write("Assembled from  ", Qt::black, false);
  write(QString::number(facts.Pieces), Qt::black, true);
  if (facts.Border) write("  with border", QColor(0x00, 0x80, 0x80), false);
  write("  pieces", Qt::black, false);
  if (facts.Rotate) write("  with rotation", QColor(0x00, 0x00, 0xFF), false);
  // The regular font and black pen come back after the bold and coloured runs, so the date is
  // drawn and measured with the caption's font.
  p.setFont(font);
  p.setPen(Qt::black);
  const QString date = QLocale::system().toString(facts.Date, QLocale::ShortFormat);
  // Right-aligned, so the date's text ends 10 pixels short of the picture's right edge.
  p.drawText(w - 10 - metrics.horizontalAdvance(date), baseline, date);
  // Outlines the whole canvas, from column 0 to w + 1 and from row 0 to h + 52.
  p.drawPolyline(QPolygon(
      {QPoint(0, 0), QPoint(w + 1, 0), QPoint(w + 1, h + 52), QPoint(0, h + 52), QPoint(0, 0)}));
  return out;
}

Status SaveSolvedImage(const std::string& path, const ImageBuffer& picture,
                       const SolvedImageFacts& facts) {
  ImageBuffer composed;
  // A failed conversion is reported as too large; the composed size is (W + 2) x (H + 53).
  if (!FromQImage(composed, ComposeSolvedImage(picture, facts))) {
    return MakeError(ErrorCode::kTooLarge, path + ": the picture is too large");
  }
  return WriteFileBytes(path, EncodeBmp24(composed));
}

}  // namespace orvik
