#include "device/UnitSession.h"

#include <memory>

#include "device/UnitLink.h"

TUnitSession::TUnitSession()
    : Rz(Tuner, Image, Tables, Events), ownLink_(std::make_unique<TUnitLink>(*this)) {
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

T232& TUnitSession::Port() { return port_ ? *port_ : SerialPort; }

T232* TUnitSession::SetPort(T232* Port) {
  T232* previous = port_;
  port_ = Port;
  return previous;
}
