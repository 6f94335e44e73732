#include "device/UnitSession.h"

#include <memory>
#include <utility>

#include "device/UnitLink.h"

TUnitSession::TUnitSession() : TUnitSession(std::make_unique<T232>(), nullptr) {}

TUnitSession::TUnitSession(T232& Port) : TUnitSession(nullptr, &Port) {}

TUnitSession::TUnitSession(std::unique_ptr<T232> Own, T232* Given)
    : Rz(Tuner, Image, Tables, Events),
      ownPort_(std::move(Own)),
      port_(Given ? *Given : *ownPort_),
      ownLink_(std::make_unique<TUnitLink>(*this)) {
  Image.LoadDefaults();
  Tables.Reset();
  Rz.LoadDefaults();
}

TUnitSession::~TUnitSession() = default;

TUnitLink& TUnitSession::Link() { return link_ ? *link_ : *ownLink_; }

TUnitLink* TUnitSession::SetLink(TUnitLink* Link) {
  TUnitLink* previous = link_;
  link_ = Link;
  return previous;
}
