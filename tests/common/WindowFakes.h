#pragma once

// Stand-ins for the windows' services in the form registry, for the test
// binaries whose library has the registry (#include "common/WindowFakes.h").
// Each one is registered for its own life and puts back what it replaced.

#include <functional>
#include <string>
#include <utility>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include "forms/Forms.h"
#include "forms/WindowLinks.h"
#include "platform/IniFile.h"

// A maker of display windows that runs Make for each window asked for.
class ScopedDisplayMaker : public IDisplayMaker {
 public:
  using Make = std::function<QWidget*(IMainWindow& Main, IniFile* Ini, const std::string& Section)>;
  explicit ScopedDisplayMaker(Make make) : make_(std::move(make)) {
    prev_ = Forms().SetLink<IDisplayMaker>(this);
  }
  ~ScopedDisplayMaker() override { Forms().SetLink<IDisplayMaker>(prev_); }
  ScopedDisplayMaker(const ScopedDisplayMaker&) = delete;
  ScopedDisplayMaker& operator=(const ScopedDisplayMaker&) = delete;

  QWidget* CreateDisplay(IMainWindow& Main, IniFile* Ini, const std::string& Section) override {
    return make_(Main, Ini, Section);
  }
  // Frees the display windows at once, as the real maker does.
  void CloseAll(IMainWindow& Main) override {
    for (QMdiSubWindow* sub : Main.MdiArea()->subWindowList())
      if (dynamic_cast<IDisplayWindow*>(sub->widget())) delete sub;
  }

 private:
  Make make_;
  IDisplayMaker* prev_ = nullptr;
};

// A display window that counts the refreshes of its X axis (when given a
// counter) and writes one key of its section; it does nothing else.
class FakeDisplayWindow : public QWidget, public IDisplayWindow {
 public:
  explicit FakeDisplayWindow(int* refreshed = nullptr) : refreshed_(refreshed) {}
  void ResetTraces(bool) override {}
  void ClearRaster(bool) override {}
  void ClearGrBuf() override {}
  void FillGrBuf() override {}
  void FillTraces(TOneSweep&) override {}
  void AddPoint(TOneSweep&, int) override {}
  void EraseMovingDots() override {}
  void ShowSweep(TOneSweep&) override {}
  void RefreshXaxis() override {
    if (refreshed_) ++*refreshed_;
  }
  void EnableControls(bool) override {}
  void WriteStp(IniFile& Ini, int32_t N) override {
    Ini.WriteInteger("DForm_" + std::to_string(N), "Kind", 0);
  }
  void ClipbToBmp() override {}

 private:
  int* refreshed_;
};

// No maker of display windows while it lives.
class ScopedNoDisplayMaker {
 public:
  ScopedNoDisplayMaker() : prev_(Forms().SetLink<IDisplayMaker>(nullptr)) {}
  ~ScopedNoDisplayMaker() { Forms().SetLink<IDisplayMaker>(prev_); }
  ScopedNoDisplayMaker(const ScopedNoDisplayMaker&) = delete;
  ScopedNoDisplayMaker& operator=(const ScopedNoDisplayMaker&) = delete;

 private:
  IDisplayMaker* prev_;
};
