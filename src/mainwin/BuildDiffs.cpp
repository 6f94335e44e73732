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
      {"ToolBar2", O, K, O, K},
      {"miVyroba", O, K, O, K, "Vyvoj a vyroba"},
      {"miViewDbg", O, K, O, K},
      {"sbReinst", O, K, O, K},
      {"miBrCastDbg", O, K, O, K},
      {"miStyle", O, K, O, K},
      {"Show1", O, K, O, K},
      {"miShowAllRz", O, K, O, K},
      {"miCanBus", K, O, K, O},
      {"miComPort", K, I, K, I},
      {"miReprogMot", O, K, O, K, "&Reprogram Motors"},
      {"miCreateFact", I, K, O, K, "Create Factory"},
      {"miMakeFileList", I, K, O, K, "Make FileList"},
      {"Model1", I, K, O, K, "Mode&l"},
      {"miReinstall", O, K, I, K, "Rei&nstall"},
      {"miScenario", K, K, O, K, "&Scenario"},
      {"miSaveRes", K, K, O, K, "Save &Results"},
      {"sbSaveRes", K, K, O, K},
      {"miLogWin", K, K, O, K, "&Logging Window"},
      {"miTrgWind", K, K, O, K, "Singl&e-Shots Commands"},
      {"miMeasSetup", K, K, O, K, "Measurement Setup..."},
      {"N11", K, K, O, K},  // the separator above the measurement setup
      {"miResMini", K, K, O, K, "&Results (Mini)"},
      {"miDdeOn", K, K, O, K, "DDE Server"},  // with its state once its menu opens
      {"miFormColor", K, K, K, O, "&Main Window Color..."},
      {"miMakeCfg", K, K, K, O, "&Create CFG"},
      {"miNewDisp", K, K, K, O, "&New Display"},
      {"sbNewDisp", K, K, K, O},
      {"miTuner", K, K, O, O, "T&uner"},
      {"sbTun", K, K, O, K},
      {"miMrefresh", K, K, O, K, "&Motors Refresh"},  // with its period once its menu opens
      // The maintenance menu: its rows that both builds show alike.
      {"miTools", K, K, K, K, "T&ools"},
      {"miSendToRuvex", K, K, K, K, "&Send to Ruvex"},
      {"miLoadFromRuvex", K, K, K, K, "&Load from Ruvex"},
      {"miUpdSrv", K, K, K, K, "&Update Server"},
      {"miReset", K, K, K, K, "&Reset"},
      {"miFactoryRst", K, K, K, K, "&Factory"},
      {"miUsrReset", K, K, K, K, "&User-Defined"},
      {"miMakeUsrStp", K, K, K, K, "&Make"},
      // The units are reached one at a time: the multi-unit rows that would
      // choose or copy between units, and the development buttons without an
      // action, are hidden and off in both builds.
      {"miSelectRz", O, O, O, O},
      {"miCopyToAll", O, O, O, O},
      {"miStopPossible", O, O, O, O},
      {"miBrCast", O, O, O, O},
      {"sbComStat", O, O, O, O},
      {"sbReadMem", O, O, O, O},
      {"sbReadMotChar", O, O, O, O},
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

const char* StartCaption(std::string_view Name) {
  for (const TStartState& s : StartStates())
    if (Name == s.name) return s.caption;
  return nullptr;
}

bool NoOpInThisBuild(std::string_view Handler) {
  if (!IsDeviceBuild()) return false;
  const auto& list = DeviceNoOpHandlers();
  return std::any_of(list.begin(), list.end(),
                     [&](const TNoOpHandler& h) { return Handler == h.handler; });
}

const std::vector<TBuildStepRow>& BuildSteps() {
  static const std::vector<TBuildStepRow> table = {
      {TBuildStep::RefuseTunerMemoryUpload, "miSendToRuvexClick", true, false},
      {TBuildStep::SystemFileQuestionByPath, "miSendToRuvexClick", false, true},
  };
  return table;
}

bool TakesStep(TBuildStep Step) {
  for (const TBuildStepRow& r : BuildSteps())
    if (r.step == Step) return IsDeviceBuild() ? r.dev : r.sim;
  return false;
}
