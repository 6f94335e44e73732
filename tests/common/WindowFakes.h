#pragma once

// Stand-ins for the windows' services in the form registry, for the test
// binaries whose library has the registry (#include "common/WindowFakes.h").
// Each one is registered for its own life and puts back what it replaced.

#include <functional>
#include <string>
#include <utility>

#include "forms/Forms.h"
#include "forms/WindowLinks.h"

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

 private:
  Make make_;
  IDisplayMaker* prev_ = nullptr;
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
