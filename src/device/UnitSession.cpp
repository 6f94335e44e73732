#include "device/UnitSession.h"

#include <memory>

#include "device/UnitLink.h"

namespace {
TUnitSession* g_current = nullptr;
}  // namespace

TUnitSession::TUnitSession()
    : Rz(Tuner, Image, Tables, Events), ownLink_(std::make_unique<TUnitLink>(*this)) {
  Image.LoadDefaults();
  Tables.Reset();
  Rz.LoadDefaults();
}

TUnitSession::~TUnitSession() {
  if (g_current == this) g_current = nullptr;
}

TUnitLink& TUnitSession::Link() { return link_ ? *link_ : *ownLink_; }

TUnitLink* TUnitSession::SetLink(TUnitLink* Link) {
  TUnitLink* previous = link_;
  link_ = Link;
  return previous;
}

TUnitSession& CurrentSession() {
  if (!g_current) {
    static std::unique_ptr<TUnitSession> fallback;
    if (!fallback) fallback = std::make_unique<TUnitSession>();
    return *fallback;
  }
  return *g_current;
}

TUnitSession* SetCurrentSession(TUnitSession* Session) {
  TUnitSession* previous = g_current;
  g_current = Session;
  return previous;
}

TRzWin& RzWinObj() { return CurrentSession().Rz; }
TTunerState& TunerState() { return CurrentSession().Tuner; }
TTunerImage& TunerImage() { return CurrentSession().Image; }
TUnitTables& UnitTables() { return CurrentSession().Tables; }
