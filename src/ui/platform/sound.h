// The game's sounds ("set.wav", "win.wav"), played by name from the program folder: started
// without waiting, a new one cutting off the one still playing, and silent where the machine
// has no sound output.
#pragma once

#include <QObject>
#include <map>
#include <memory>
#include <string>

class QSoundEffect;

namespace orvik {

class SoundPlayer : public QObject {
  Q_OBJECT
 public:
  explicit SoundPlayer(std::string folder, QObject* parent = nullptr);
  ~SoundPlayer() override;

  void Play(const std::string& name);
  // The name of the last sound started (for tests); empty when none was.
  const std::string& LastStarted() const { return last_; }

 private:
  std::string folder_;
  std::map<std::string, QSoundEffect*> effects_;
  QSoundEffect* playing_ = nullptr;
  std::string last_;
};

}  // namespace orvik
