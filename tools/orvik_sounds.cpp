// orvik-sounds: synthesises the game's two sounds, so no recording has to be shipped or
// licensed.
//
//   orvik-sounds OUTDIR
//
// Writes set.wav (a piece snaps into place: a short soft wooden click) and win.wav (the puzzle
// is solved: three rising chime notes), 16-bit PCM, mono, 44100 Hz. Each file ends in silence
// longer than a sound server swallows at the end of a clip, so the sound itself is heard whole.
// The same program writes the same bytes every time.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace orvik {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTrailingSilence = 0.35;  // seconds; servers cut about 0.15 s off the end

using Samples = std::vector<double>;

int SampleCount(double seconds) {
  return static_cast<int>(std::lround(seconds * kRate));
}

// Half a cosine from 0 to 1: fades without the click of a hard edge.
double RaisedCosine(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return 0.5 - 0.5 * std::cos(kPi * t);
}

// Fades in over the first attack seconds and out over the last release seconds.
void Envelope(Samples& s, double attack, double release) {
  const int n = static_cast<int>(s.size());
  const int a = std::max(1, SampleCount(attack));
  const int r = std::max(1, SampleCount(release));
  for (int i = 0; i < n; ++i) {
    double g = 1;
    if (i < a) g *= RaisedCosine(double(i) / a);
    if (i >= n - r) g *= RaisedCosine(double(n - 1 - i) / r);
    s[i] *= g;
  }
}

void Normalise(Samples& s, double peak) {
  double top = 0;
  for (double v : s) top = std::max(top, std::abs(v));
  if (top <= 0) return;
  for (double& v : s) v *= peak / top;
}

// A small fixed pseudo-random sequence, so the noise is the same on every run.
class Noise {
 public:
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) / double(1u << 24) * 2 - 1;
  }

 private:
  uint32_t state_ = 0x2545F491u;
};

// A wooden click: a few quickly dying resonances of a small block, struck by a short, dull
// burst of noise.
Samples SetSound() {
  Samples s(SampleCount(0.060), 0.0);
  const struct {
    double hz, amp, tau;
  } modes[] = {{520, 0.7, 0.016}, {1240, 1.0, 0.009}, {2150, 0.45, 0.005}, {3400, 0.18, 0.003}};
  for (const auto& m : modes) {
    for (size_t i = 0; i < s.size(); ++i) {
      const double t = double(i) / kRate;
      s[i] += m.amp * std::exp(-t / m.tau) * std::sin(2 * kPi * m.hz * t);
    }
  }
  Noise noise;
  double low = 0;
  const double smooth = 1 - std::exp(-2 * kPi * 2500.0 / kRate);  // one-pole low pass
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    low += smooth * (noise.Next() - low);
    s[i] += 0.8 * std::exp(-t / 0.0025) * low;
  }
  Envelope(s, 0.001, 0.010);
  Normalise(s, 0.42);
  return s;
}

// Three bell-like notes rising through a major chord, each ringing on under the next.
Samples WinSound() {
  Samples s(SampleCount(0.90), 0.0);
  const struct {
    double start, hz, tau;
  } notes[] = {{0.00, 783.99, 0.22}, {0.14, 1046.50, 0.24}, {0.28, 1318.51, 0.34}};
  // Partials: harmonic, with one slightly stretched overtone for a bell's shimmer.
  const struct {
    double ratio, amp, decay;
  } partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.28, 0.6}, {3.0, 0.09, 0.4}, {4.07, 0.05, 0.3}};
  for (const auto& note : notes) {
    const int first = SampleCount(note.start);
    const int attack = SampleCount(0.006);
    for (int i = first; i < static_cast<int>(s.size()); ++i) {
      const double t = double(i - first) / kRate;
      const double rise = i - first < attack ? RaisedCosine(double(i - first) / attack) : 1.0;
      double v = 0;
      for (const auto& p : partials) {
        v +=
            p.amp * std::exp(-t / (note.tau * p.decay)) * std::sin(2 * kPi * note.hz * p.ratio * t);
      }
      s[i] += rise * v;
    }
  }
  Envelope(s, 0.004, 0.12);
  Normalise(s, 0.55);
  return s;
}

void PutLE(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The sound followed by the trailing silence, as a WAV file.
bool WriteWav(const std::string& path, const Samples& sound) {
  std::vector<int16_t> pcm;
  pcm.reserve(sound.size() + SampleCount(kTrailingSilence));
  for (double v : sound) {
    pcm.push_back(static_cast<int16_t>(std::clamp(std::lround(v * 32767), -32767L, 32767L)));
  }
  pcm.resize(pcm.size() + SampleCount(kTrailingSilence), 0);
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  std::string out;
  out += "RIFF";
  PutLE(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLE(out, 16, 4);         // format chunk size
  PutLE(out, 1, 2);          // PCM
  PutLE(out, 1, 2);          // mono
  PutLE(out, kRate, 4);      // sample rate
  PutLE(out, kRate * 2, 4);  // bytes per second
  PutLE(out, 2, 2);          // bytes per frame
  PutLE(out, 16, 2);         // bits per sample
  out += "data";
  PutLE(out, dataBytes, 4);
  for (int16_t v : pcm) PutLE(out, static_cast<uint16_t>(v), 2);

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

int Run(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvik-sounds OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "orvik-sounds: cannot create %s\n", dir.c_str());
    return 2;
  }
  const struct {
    const char* name;
    Samples sound;
  } sounds[] = {{"set.wav", SetSound()}, {"win.wav", WinSound()}};
  for (const auto& s : sounds) {
    const std::string path = dir + "/" + s.name;
    if (!WriteWav(path, s.sound)) {
      std::fprintf(stderr, "orvik-sounds: cannot write %s\n", path.c_str());
      return 2;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  return orvik::Run(argc, argv);
}
