#pragma once

#include <cstdint>
#include <vector>

// A tone of a frequency and a duration, as the programs' beeper sounds it.
// The default player synthesises the tone and plays it on the sound card
// (ALSA, on a thread of its own, so the caller does not wait); a machine
// without a usable sound device gets the desktop's beep instead. Tests
// install a recording player.

class ITonePlayer {
 public:
  virtual ~ITonePlayer() = default;
  virtual void PlayTone(int FreqHz, int DurationMs) = 0;
};

// The player in use (the sound card's, made on first use).
ITonePlayer& TonePlayer();
// Installs a player (not owned) and returns the previous one; nullptr goes
// back to the default player.
ITonePlayer* SetTonePlayer(ITonePlayer* Player);

// The samples of a sine tone, 16-bit mono at Rate samples per second, with
// short fades at both ends so that it does not click. FreqHz is limited to
// 20..20000, DurationMs to 0..10000.
std::vector<int16_t> ToneSamples(int FreqHz, int DurationMs, int Rate = 44100);

// Records the tones asked for, for tests; installed for its lifetime.
class RecordingTonePlayer : public ITonePlayer {
 public:
  struct Tone {
    int FreqHz, DurationMs;
    bool operator==(const Tone&) const = default;
  };
  RecordingTonePlayer();
  ~RecordingTonePlayer() override;
  RecordingTonePlayer(const RecordingTonePlayer&) = delete;
  RecordingTonePlayer& operator=(const RecordingTonePlayer&) = delete;
  void PlayTone(int FreqHz, int DurationMs) override { tones.push_back({FreqHz, DurationMs}); }
  std::vector<Tone> tones;

 private:
  ITonePlayer* prev_;
};
