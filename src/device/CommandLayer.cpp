/*
 * Builds and shows the outcome notes of device commands and supplies the table of codes permitted
 * during an identity error. ReportCommandResult gets its wording from CommandResultText, then
 * picks a timed note for success or an error box for the rest. The two failure texts are returned
 * for a caller to show.
 */
#include "device/CommandLayer.h"

#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "shared/InputDialogs.h"

const std::bitset<256>& AllowedOnIdError() {
  // Built on the first call and shared afterwards. The index is the command code, so start (17)
  // and stop (18) pass while code 12 does not.
  static const std::bitset<256> set = [] {
    std::bitset<256> s;
    for (int c : {0,  1,  2,  3,  5,  8,  10, 11, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                  27, 28, 34, 36, 37, 40, 42, 43, 45, 47, 49, 50, 52, 59, 61, 62, 63,
                  64, 65, 66, 72, 73, 74, 77, 80, 81, 83, 84, 90, 91, 95, 97})
      s.set(static_cast<size_t>(c));
    return s;
  }();
  return set;
}

std::string CommandResultText(const std::string& Name, TCmdResult Result) {
  // The first letter of "command" is added here so that its case fits: an empty name gives
  // "Command OK", the name Target gives "Target" in quotes and then "command OK".
  std::string s = Name.empty() ? "C" : "\"" + Name + "\" c";
  if (Result == TCmdResult::Ok) s += "ommand OK";
  else if (Result == TCmdResult::Disabled) s += "ommand disabled\r\ndue to RUVEX Identity Error";
  else s += "ommand fail: please retry";
  return s;
}

void ReportCommandResult(const std::string& Name, TCmdResult Result) {
  if (IsSimBuild()) return;
  const std::string text = CommandResultText(Name, Result);
  if (Result == TCmdResult::Ok) ShowTimedMessage(text, 1000);
  else MessageBoxText(text, "", MsgKind::Error, mbOK);
}

void ReportCommandResult(const std::string& Name, int Result) {
  ReportCommandResult(Name, static_cast<TCmdResult>(Result));
}

std::string DeviceStartStopFailText() {
  std::string s =
      "RUVEX Start/Stop command fail.\r\n\r\nSome of possible causes:\r\n"
      "  -  RUVEX internal Server is not running.\r\n"
      "  -  Connection with RUVEX has not been established.\r\n"
      "  -  Waiting for Rectified or Pulsed sampling completion.\r\n";
  if (IsSimBuild()) s += "  -  Tuner is busy.";
  return s;
}

std::string AllDevicesFailText(const std::string& Header) {
  std::string s = Header + "\r\n" + "\r\n" + "Some of possible causes:" + "\r\n" +
                  "  -  RUVEX internal Server is not running." + "\r\n" +
                  "  -  Connection with RUVEX has not been established." + "\r\n" +
                  "  -  Waiting for Rectified or Pulsed sampling completion.";
  // The text above ends without a line break, unlike the one in DeviceStartStopFailText, so one
  // goes in front of the extra cause.
  if (IsSimBuild()) s += std::string("\r\n") + "  -  Tuner is busy.";
  return s;
}
