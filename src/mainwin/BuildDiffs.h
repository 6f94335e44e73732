#pragma once

// How the two builds of the control program differ on the main form: one
// table of the controls that start hidden or disabled, and one list of the
// handlers that do nothing in the device build. FormCreate applies the table;
// each listed handler asks NoOpInThisBuild first.

#include <string_view>
#include <vector>

// The state a control takes at start-up; Keep leaves that property alone.
enum class TCtl : signed char { Keep = -1, Off = 0, On = 1 };

struct TStartState {
  const char* name;  // component name of the menu item, tool button or tool bar
  TCtl simVisible, simEnabled;
  TCtl devVisible, devEnabled;
  const char* caption = nullptr;  // the menu item's caption, where the table names one
};

// Every control whose visibility or enabled state the builds set at start-up.
const std::vector<TStartState>& StartStates();

// The caption the table gives the control Name (nullptr: none).
const char* StartCaption(std::string_view Name);

// A handler that does nothing in the device build, and the controls that call
// it (they stay on the form).
struct TNoOpHandler {
  const char* handler;
  std::vector<const char*> controls;
};

// The device build's handlers without action.
const std::vector<TNoOpHandler>& DeviceNoOpHandlers();

// True when Handler is listed above and the device build runs.
bool NoOpInThisBuild(std::string_view Handler);

// Steps of a shared routine that one build takes and the other does not.
enum class TBuildStep {
  // Send to Ruvex: a "TUN.MEM" file is refused ("Upload forbidden - use
  // Zentiro") instead of sent like the other files.
  RefuseTunerMemoryUpload,
  // Send to Ruvex: the question before sending "AUTOEXEC.BAT" or "CONFIG.SYS"
  // looks at the whole path, not only at the file's name.
  SystemFileQuestionByPath,
};

struct TBuildStepRow {
  TBuildStep step;
  const char* routine;  // the routine that asks
  bool sim, dev;        // whether each build takes the step
};

// Every such step with the builds that take it.
const std::vector<TBuildStepRow>& BuildSteps();

// True when the running build takes Step.
bool TakesStep(TBuildStep Step);

// The device build's main window size (at creation and by Cascade).
inline constexpr int kDeviceMainWidth = 700;
inline constexpr int kDeviceMainHeight = 680;
