/*
 * Synthesises sine tones and plays them in the background. Callers fetch the current player
 * through a pointer guarded by a mutex, or get the sound card player when none is installed. That
 * player computes the samples on the calling thread, then hands them with the open device to a
 * worker, which writes, drains and closes it.
 */
#include "platform/Tone.h"

#include <alsa/asoundlib.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>

namespace {

constexpr int kRate = 44100;

class SoundCardPlayer : public ITonePlayer {
 public:
  ~SoundCardPlayer() override {
    // A std::thread destroyed while still joinable ends the program.
    if (worker_.joinable()) worker_.join();
  }

  void PlayTone(int FreqHz, int DurationMs) override {
    if (DurationMs <= 0) return;
    // One tone after the other: a tone asked for while one plays waits.
    if (worker_.joinable()) worker_.join();
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0 ||
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                           100000) < 0) {
      if (pcm) snd_pcm_close(pcm);
      QApplication::beep();
      return;
    }
    // The join above leaves worker_ empty, as this assignment needs: replacing a joinable
    // std::thread ends the program.
    worker_ = std::thread([pcm, samples = ToneSamples(FreqHz, DurationMs, kRate)] {
      size_t done = 0;
      while (done < samples.size()) {
        const snd_pcm_sframes_t n =
            snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
        // After a successful recover the write is repeated from the same position, so no samples
        // are skipped.
        if (n < 0) {
          if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) break;
          continue;
        }
        done += static_cast<size_t>(n);
      }
      snd_pcm_drain(pcm);
      snd_pcm_close(pcm);
    });
  }

 private:
  std::thread worker_;
};

std::mutex gMutex;
ITonePlayer* gPlayer = nullptr;

ITonePlayer& DefaultPlayer() {
  static SoundCardPlayer player;
  return player;
}

}  // namespace

ITonePlayer& TonePlayer() {
  std::lock_guard lock(gMutex);
  return gPlayer ? *gPlayer : DefaultPlayer();
}

ITonePlayer* SetTonePlayer(ITonePlayer* Player) {
  std::lock_guard lock(gMutex);
  ITonePlayer* prev = gPlayer;
  gPlayer = Player;
  return prev;
}

std::vector<int16_t> ToneSamples(int FreqHz, int DurationMs, int Rate) {
  FreqHz = std::clamp(FreqHz, 20, 20000);
  DurationMs = std::clamp(DurationMs, 0, 10000);
  Rate = std::max(Rate, 8000);
  const size_t n = static_cast<size_t>(static_cast<int64_t>(Rate) * DurationMs / 1000);
  // At 44100 Hz, 100 ms gives 4410 samples and a fade of min(1102, 220) = 220; the quarter limit
  // keeps the two fades of a short tone apart.
  const size_t fade = std::min<size_t>(n / 4, static_cast<size_t>(Rate / 200));  // 5 ms
  std::vector<int16_t> s(n);
  const double w = 2.0 * std::numbers::pi * FreqHz / Rate;
  for (size_t i = 0; i < n; ++i) {
    double a = 0.5;
    if (fade > 0 && i < fade) a *= static_cast<double>(i) / fade;
    if (fade > 0 && n - 1 - i < fade) a *= static_cast<double>(n - 1 - i) / fade;
    s[i] = static_cast<int16_t>(std::lround(a * 32767.0 * std::sin(w * static_cast<double>(i))));
  }
  return s;
}

// Remembers the player it replaces, so nested recorders must be destroyed in reverse order.
RecordingTonePlayer::RecordingTonePlayer() : prev_(SetTonePlayer(this)) {}
RecordingTonePlayer::~RecordingTonePlayer() { SetTonePlayer(prev_); }
