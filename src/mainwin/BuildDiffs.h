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
};

// Every control whose visibility or enabled state the builds set at start-up.
const std::vector<TStartState>& StartStates();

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

// The device build's main window size (at creation and by Cascade).
inline constexpr int kDeviceMainWidth = 700;
inline constexpr int kDeviceMainHeight = 680;
