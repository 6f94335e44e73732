#include "forms/Forms.h"

#include <algorithm>

#include "platform/BuildKind.h"

TFormRegistry& Forms() {
  static TFormRegistry registry;
  return registry;
}

void TFormRegistry::Set(TFormId id, QWidget* form) {
  slots_[Index(id)].form = form;
  arrival_.erase(std::remove(arrival_.begin(), arrival_.end(), id), arrival_.end());
  if (form) arrival_.push_back(id);
}

void TFormRegistry::SetFactory(TFormId id, Factory factory) {
  slots_[Index(id)].factory = std::move(factory);
}

QWidget* TFormRegistry::Create(TFormId id) {
  Slot& s = slots_[Index(id)];
  if (!s.form && s.factory) Set(id, s.factory());
  return s.form.data();
}

const std::vector<TFormId>& TFormRegistry::CreationOrder() {
  using F = TFormId;
  static const std::vector<TFormId> sim = {
      F::Form1,      F::DbgForm,    F::RhoChart,  F::PowCal,       F::LogForm,
      F::DlgAttr,    F::RvAbt,      F::DlgRvScale, F::RvSmallFrm,  F::RvResForm,
      F::TrgForm,    F::RvMdl,      F::MakeSceForm, F::TxTimingForm, F::MstpForm};
  static const std::vector<TFormId> dev = {
      F::Form1,      F::DbgForm,   F::PowCal,  F::LogForm, F::DlgAttr,
      F::RvAbt,      F::DlgRvScale, F::RvSmallFrm, F::RvResForm, F::MstpForm,
      F::TrgForm,    F::MsgForm,   F::TxTimingForm};
  return IsSimBuild() ? sim : dev;
}

const char* TFormRegistry::ClassName(TFormId id) {
  static const char* const names[] = {
      "TForm1",     "TDbgForm",    "TRhoChart",  "TPowCal",      "TLogForm",
      "TDlgAttr",   "TRvAbt",      "TDlgRvScale", "TRvSmallFrm", "TRvResForm",
      "TTrgForm",   "TRvMdl",      "TMakeSceForm", "TTxTimingForm", "TMstpForm",
      "TMsgForm",   "TRzTuStpFrm", "TRvSamplForm", "TTpic",        "TScenario"};
  static_assert(std::size(names) == static_cast<size_t>(TFormId::Count));
  return names[Index(id)];
}

void TFormRegistry::CreateForms() {
  for (TFormId id : CreationOrder()) {
    if (id == TFormId::Form1) continue;
    Slot& s = slots_[Index(id)];
    if (s.form || !s.factory) continue;
    Set(id, s.factory());
  }
}

void TFormRegistry::FreeAll() {
  std::vector<TFormId> order = arrival_;
  arrival_.clear();
  // The main form goes last: the others may still refer to it while they close.
  std::stable_partition(order.begin(), order.end(), [](TFormId id) { return id == TFormId::Form1; });
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Slot& s = slots_[Index(*it)];
    delete s.form.data();
    s.form = nullptr;
  }
}

void TFormRegistry::ClearFactories() {
  for (Slot& s : slots_) s.factory = nullptr;
}
