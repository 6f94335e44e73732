#include "mainwin/BuildDiffs.h"

#include <algorithm>

#include "platform/BuildKind.h"

namespace {

constexpr TCtl K = TCtl::Keep;
constexpr TCtl O = TCtl::Off;
constexpr TCtl I = TCtl::On;

}  // namespace

const std::vector<TStartState>& StartStates() {
  // name, simulation visible/enabled, device visible/enabled.
  // The development menus and buttons are hidden in both builds and never
  // shown again. The device build has no tuner model, tuner picture,
  // scenarios or factory tools, but offers the reinstallation.
  static const std::vector<TStartState> table = {
      {"ToolBar2", O, K, O, K},       {"miVyroba", O, K, O, K},
      {"miViewDbg", O, K, O, K},      {"sbReinst", O, K, O, K},
      {"miBrCastDbg", O, K, O, K},    {"miStyle", O, K, O, K},
      {"Show1", O, K, O, K},          {"miShowAllRz", O, K, O, K},
      {"miCanBus", K, O, K, O},       {"miComPort", K, I, K, I},
      {"miReprogMot", O, K, O, K},
      {"miCreateFact", I, K, O, K},   {"miMakeFileList", I, K, O, K},
      {"Model1", I, K, O, K},         {"miReinstall", O, K, I, K},
      {"miScenario", K, K, O, K},     {"miSaveRes", K, K, O, K},
      {"sbSaveRes", K, K, O, K},      {"miLogWin", K, K, O, K},
      {"miTrgWind", K, K, O, K},      {"miMeasSetup", K, K, O, K},
      {"N11", K, K, O, K},            {"miResMini", K, K, O, K},
      {"miDdeOn", K, K, O, K},        {"miFormColor", K, K, K, O},
      {"miMakeCfg", K, K, K, O},      {"miNewDisp", K, K, K, O},
      {"sbNewDisp", K, K, K, O},      {"miTuner", K, K, O, O},
      {"sbTun", K, K, O, K},          {"miMrefresh", K, K, O, K},
  };
  return table;
}

const std::vector<TNoOpHandler>& DeviceNoOpHandlers() {
  static const std::vector<TNoOpHandler> list = {
      {"miTunerClick", {"miTuner"}},
      {"miTuViewClick", {"miTuView", "sbTun"}},
      {"miAtActiveClick", {"miAtActive", "miAutoT"}},
      {"miHomeClick", {"miHome"}},
      {"miHystClick", {"miHyst"}},
      {"miTolerClick", {"miToler"}},
      {"miTargetClick", {"miTarget"}},
      {"miWaitRFClick", {"miWaitRF"}},
      {"miTuSmoothClick", {"miTuSmooth"}},
      {"miTuDelayClick", {"miTuDelay"}},
      {"miSkipClick", {"miSkip"}},
      {"Defaults1Click", {"Defaults1"}},
      {"miScenarioClick", {"miScenario"}},
      {"miReadClick", {"miRead"}},
      {"sbReadMotCharClick", {"sbReadMotChar"}},
      {"miMrefreshClick", {"miMrefresh"}},
      {"Model1Click", {"Model1"}},
      {"miFormColorClick", {"miFormColor"}},
      // Procedures without a control of their own.
      {"SaveAsTxt", {}},
      {"ShowSweep", {}},
      {"ReprogramMotorsStep", {}},
  };
  return list;
}

bool NoOpInThisBuild(std::string_view Handler) {
  if (!IsDeviceBuild()) return false;
  const auto& list = DeviceNoOpHandlers();
  return std::any_of(list.begin(), list.end(),
                     [&](const TNoOpHandler& h) { return Handler == h.handler; });
}
