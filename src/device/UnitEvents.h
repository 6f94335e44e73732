#pragma once

#include <QObject>
#include <cstdint>

// What happens to the unit, its measurement and its tuner, told to whoever
// listens: the windows above the device layer connect to these signals (with
// themselves as context, so that a closed window stops listening). The device
// layer emits them and never asks who listens.
class TUnitEvents : public QObject {
  Q_OBJECT

 public:
  TUnitEvents() = default;

 signals:
  // The measurement loop starts a run (the simulated unit begins a sampled
  // waveform's block from its first sample).
  void SweepStarted();
  // The counter setup was sent: the result panel's counter lamp (on =
  // IsCntOn).
  void CounterLampChanged(bool On);
  // The next autotune of the tuner model is a single tune.
  void SingleTuneRequested();
  // The measurement setup was sent to the unit (the measurement setup dialog
  // refreshes itself when it is visible).
  void MeasSetupSent();
  // The tuner image changed: the tuner model recomputes its derived data.
  // Emitted before anything else follows from the change.
  void TunerImageChanged();
  // The tuner picture's three step sizes.
  void StepSizesChanged(int32_t Small, int32_t Medium, int32_t Large);
  // The stubs moved: the tuner picture redraws all of them.
  void MotorPositionsChanged();
  // A single tune from the tuner picture took this long (seconds); the
  // picture keeps it and shows it in whole milliseconds.
  void TuneTimeMeasured(double Seconds);
  // The realisable or matchable area changed: the rho chart redraws its
  // watermark.
  void WatermarkChanged();
  // The bilinear transform was loaded, switched on or off, or cleared: the
  // windows that name the reflection plane in their captions refresh them.
  void BilinTransformChanged();
};
