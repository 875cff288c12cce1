// orvik-artwork: writes the browser's built-in pictures as PNG files into a folder, to look at
// them while changing how they are drawn.
//
//   orvik-artwork OUTDIR
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "browser/artwork.h"
#include "platform/qt_image.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvik-artwork OUTDIR\n");
    return 2;
  }
  const QDir out(argv[1]);
  if (!out.mkpath(".")) return 2;
  const orvik::BuiltInPictures& art = orvik::BuiltIn();
  const struct {
    const char* name;
    const orvik::ImageBuffer* picture;
  } all[] = {{"saved_mark", &art.SavedMark},
             {"shape_masks", &art.ShapeMasks},
             {"sample_background", &art.SampleBackground},
             {"borders", &art.Borders},
             {"mix", &art.Mix},
             {"rotation", &art.Rotation},
             {"fit_to_screen", &art.FitToScreen}};
  for (const auto& a : all) {
    const QString path = out.filePath(QString(a.name) + ".png");
    if (!orvik::ToQImage(*a.picture).save(path)) return 2;
    std::printf("%s\n", path.toUtf8().constData());
  }
  return 0;
}
