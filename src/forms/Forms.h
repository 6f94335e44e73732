#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <typeindex>
#include <typeinfo>
#include <vector>

// The program's forms, one named slot each. The program block creates them
// in its fixed order; a form whose window class does not exist in this
// program (or not yet) has no factory and its slot stays empty (nullptr).
// Forms created later (by the unit start-up) are put into their slots by
// whoever creates them. Slots do not keep a deleted form: they go back to
// nullptr.
enum class TFormId {
  Form1,         // main form
  DbgForm,       // debug window
  RhoChart,      // rho chart (simulation build)
  PowCal,        // power calibration dialog
  LogForm,       // data log window
  DlgAttr,       // trace attribute dialog
  RvAbt,         // about box
  DlgRvScale,    // display scale dialog
  RvSmallFrm,    // small results window
  RvResForm,     // result panel
  TrgForm,       // single-shot commands window
  RvMdl,         // tuner model window (simulation build)
  MakeSceForm,   // scenario maker (simulation build)
  TxTimingForm,  // transmission timing dialog
  MstpForm,      // measurement setup dialog
  MsgForm,       // timed message form (device build)
  RzTuStpFrm,    // tuner setup window (created by the unit start-up)
  RvSamplForm,   // sampling setup dialog (created by the unit start-up)
  Tpic,          // tuner picture (created by the unit start-up)
  Scenario,      // scenario window (created by the unit start-up)
  Count
};

class TFormRegistry {
 public:
  // Creates one form; the registry keeps it and frees it in FreeAll.
  using Factory = std::function<QWidget*()>;

  QWidget* Get(TFormId id) const { return slots_[Index(id)].form.data(); }
  template <typename T>
  T* As(TFormId id) const {
    return dynamic_cast<T*>(Get(id));
  }
  // Puts a form into its slot (the registry frees it in FreeAll).
  void Set(TFormId id, QWidget* form);
  void SetFactory(TFormId id, Factory factory);
  // The form of the slot; when the slot is empty and has a factory, the form
  // is created first. nullptr when there is neither.
  QWidget* Create(TFormId id);
  bool HasFactory(TFormId id) const { return static_cast<bool>(slots_[Index(id)].factory); }

  // The forms of the running build in the order the program block creates
  // them, the main form first (15 in the simulation build, 13 in the device
  // build).
  static const std::vector<TFormId>& CreationOrder();
  // The component-style name of a slot ("TDbgForm").
  static const char* ClassName(TFormId id);

  // Creates, in CreationOrder after the main form, every form that has a
  // factory and is not there yet.
  void CreateForms();
  // Frees every form in the reverse order of their arrival, the main form
  // last, and empties the slots. Factories stay.
  void FreeAll();
  // Forgets the factories (tests).
  void ClearFactories();

  // Services of the layers above that are not forms (the maker of display
  // windows, the DDE publisher): one object per interface, not owned. Link
  // answers nullptr while none is set; SetLink returns the one it replaces.
  template <typename I>
  I* SetLink(I* impl) {
    I* prev = Link<I>();
    links_[std::type_index(typeid(I))] = impl;
    return prev;
  }
  template <typename I>
  I* Link() const {
    const auto it = links_.find(std::type_index(typeid(I)));
    return it == links_.end() ? nullptr : static_cast<I*>(it->second);
  }

 private:
  struct Slot {
    QPointer<QWidget> form;
    Factory factory;
  };
  static size_t Index(TFormId id) { return static_cast<size_t>(id); }
  std::array<Slot, static_cast<size_t>(TFormId::Count)> slots_{};
  std::vector<TFormId> arrival_;
  std::map<std::type_index, void*> links_;
};

// The one registry of the program.
TFormRegistry& Forms();
