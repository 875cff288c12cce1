#include "platform/sound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <filesystem>

namespace orvik {

SoundPlayer::SoundPlayer(std::string folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::Play(const std::string& name) {
  last_ = name;
  // Without an output a sound effect may never report that it ended; nothing is started then.
  if (QMediaDevices::audioOutputs().isEmpty()) return;
  const std::string path = folder_ + name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  QSoundEffect*& effect = effects_[name];
  if (effect == nullptr) {
    effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  }
  if (playing_ != nullptr && playing_ != effect) playing_->stop();
  effect->stop();
  effect->play();
  playing_ = effect;
}

}  // namespace orvik
