/*
 * Asks the user for numbers, frequencies and Yes/No answers and shows progress notes, with
 * Dialogs() doing the actual display. The input boxes all open through InputText; the functions
 * around it parse the returned text, then ask again, flag it as bad or limit it to a range. Reals
 * run through AskRealScaled and frequencies through AskFrequency, and the public variants differ
 * in how they treat range and Cancel. The only state kept between calls is the message of the wait
 * note, which must be shown before lines can be added to it.
 */
#include "shared/InputDialogs.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/Dialogs.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {

constexpr const char* kRealCaption = "Enter value  (+ optional suffix as multiplier)";
// Letter case is ignored, so M cannot serve both milli and mega; milli is typed as I.
constexpr const char* kRealPromptHead =
    "Possible suffices (no space, letter case irrelevant):\r\n"
    "   P=pico  N=nano  U=micro  I=milli\r\n"
    "   K=kilo   M=mega  G=giga   T=tera\r\n"
    "\r\n";
// "none=MHz" must agree with the default unit 'M' that AskFrequencyHz passes to ParseFrequency.
constexpr const char* kFreqCaption = "Enter Freq (+ suffix h=Hz k M G T; none=MHz)";

// A comma is a decimal sign here, not a thousands mark: "1,000" becomes "1.000", which is one.
std::string CommaToPoint(std::string s) {
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

// The same letters as the cases of SuffixMultiplier; keep the two in step.
bool IsSuffixLetter(char c) {
  switch (c) {
    case 'P': case 'p': case 'N': case 'n': case 'U': case 'u': case 'I': case 'i':
    case 'K': case 'k': case 'M': case 'm': case 'G': case 'g': case 'T': case 't':
      return true;
    default:
      return false;
  }
}

// A real number text as the input boxes take it: leading blanks are allowed,
// trailing ones are not (so "2.5 k" does not pass as "2.5" times kilo).
bool StrictReal(const std::string& s, double& v) {
  // The empty test comes first because back() needs a character. The unsigned cast keeps bytes
  // above 127 from turning negative and passing for blanks.
  if (s.empty() || static_cast<unsigned char>(s.back()) <= ' ') return false;
  return TryStrToFloat(s, v);
}

// One real answer; Cancelled tells Cancel apart from a good answer.
double AskRealScaled(const std::string& Prompt, double& Mult, char& Suffix, double Default,
                     bool& Cancelled) {
  Cancelled = false;
  const std::string prompt = std::string(kRealPromptHead) + Prompt + " :";
  // Built once, so after a refused answer the box opens again with Default, not with the refused
  // text.
  const std::string defaultText = RealWithSuffixText(Default);
  for (;;) {
    std::string text;
    int mr = mrCancel;
    InputText(kRealCaption, prompt, defaultText, text, mr);
    // Cancel leaves before EngScale, so Mult and Suffix keep whatever the caller had in them.
    if (mr != mrOk) {
      Cancelled = true;
      return Default;
    }
    // Tested on the raw text before any parsing, so an "A" behind a leading blank is not taken as
    // autoscale. Mult is left as it was.
    if (Prompt == kAutoscalePrompt && !text.empty() && (text[0] == 'A' || text[0] == 'a')) {
      Suffix = 'A';
      return Default;
    }
    text = CommaToPoint(text);
    double value = 0;
    bool ok = StrictReal(text, value);
    // A text ending in a digit carries no suffix: when it is no number (as
    // "1e400", beyond the range of reals) it is refused, not cut short.
    const bool endsInDigit = !text.empty() && text.back() >= '0' && text.back() <= '9';
    // The last character is cut off as the suffix and the rest must pass StrictReal: "5k" gives 5
    // times 1e3 = 5000, while "5 k" fails because the rest ends in a blank.
    if (!ok && !text.empty() && !endsInDigit) {
      char letter = text.back();
      for (char c : text)
        if (IsSuffixLetter(c)) {
          letter = c;
          break;
        }
      double number = 0;
      if (StrictReal(text.substr(0, text.size() - 1), number)) {
        value = number * SuffixMultiplier(letter);
        // The product can overflow although both factors are finite: "1e300T" would be 1e312, so
        // it is refused.
        ok = std::isfinite(value);
      }
    }
    if (ok) {
      // The full value is returned, not the scaled one: 2500 comes back as 2500 with Mult 1e3 and
      // Suffix 'k'. The letter can differ from the typed one, as "5i" gives 0.005 with Suffix ' '.
      EngScale(value, Mult, Suffix);
      return value;
    }
    Beep();
  }
}

std::string RangePrompt(const std::string& Prompt, double Min, double Max) {
  return Prompt + "  (" + RealWithSuffixText(Min) + " to " + RealWithSuffixText(Max) + ")";
}

// The parsed frequency in Hz of one frequency box, or false on Cancel (with
// cancelled set) or a bad text.
bool AskFrequencyHz(const std::string& prompt, const std::string& valueText, double& hz,
                    bool& cancelled) {
  std::string text;
  int mr = mrCancel;
  InputText(kFreqCaption, prompt, valueText, text, mr);
  // Set on OK too, so a false return with cancelled false means a text that could not be read.
  cancelled = mr != mrOk;
  if (cancelled) return false;
  return ParseFrequency(text, hz, 'M', 0.0);
}

// One frequency box: values shown by toText, the answer in Hz turned into
// the caller's unit by fromHz, checked against Min..Max.
int32_t AskFrequency(const std::string& Prompt, int32_t Value, int32_t Min, bool& Bad,
                     int ClampMode, int32_t Max, std::string (*toText)(int64_t, bool),
                     int32_t (*fromHz)(double), bool* Cancelled) {
  const std::string prompt =
      Prompt + "   (" + toText(Min, false) + " to " + toText(Max, false) + ")";
  double hz = 0;
  bool cancelled = false;
  const bool read = AskFrequencyHz(prompt, toText(Value, false), hz, cancelled);
  if (Cancelled) *Cancelled = cancelled;
  if (!read) {
    Bad = true;
    return Value;
  }
  // From here on the answer is in the unit of Min, Max and Value, so toText and fromHz must be a
  // matching pair.
  const int32_t v = fromHz(hz);
  Bad = v < Min || v > Max;
  if (!Bad) return v;
  // Bad stays true even when the limited answer is returned. With Max 1000 an answer of 1500 gives
  // 1000 in ClampMode 1 and the old Value in other modes.
  return ClampMode == 1 ? ClampInt(Min, v, Max) : Value;
}

// Set by ShowWaitPlease, extended by PisSpravu and emptied by HideWaitPlease; the busy note does
// not touch it.
std::string g_fullMsg;

}  // namespace

void InputText(const std::string& Caption, const std::string& Prompt, const std::string& Default,
               std::string& Result, int& ModalResult) {
  InputRequest request;
  request.caption = Caption;
  request.prompt = Prompt;
  request.text = Default;
  std::string text = Default;
  ModalResult = Dialogs().Input(request, text);
  Result = ModalResult == mrOk ? text : Default;
}

int32_t InputInteger(const std::string& Prompt, int32_t Default) {
  const std::string defaultText = IntToText(Default);
  for (;;) {
    std::string text;
    int mr = mrCancel;
    InputText("Enter integer value", Prompt + " :", defaultText, text, mr);
    if (mr != mrOk) return Default;
    text = CommaToPoint(text);
    int32_t i = 0;
    if (TryStrToInt(text, i)) return i;
    double d = 0;
    // Reached when the text is no integer: "2,6" gives 3, and 1e12 is limited to 2147483647.
    if (TryStrToFloat(text, d)) return RoundLimited(d, 2147483647.0);
    Beep();
  }
}

// On Cancel the Default passes through the same limit, so a Default of 500 with Max 100 returns
// 100.
int32_t InputIntInRange(const std::string& Prompt, int32_t Default, int32_t Min, int32_t Max) {
  const std::string prompt = Prompt + " (" + IntToText(Min) + " to " + IntToText(Max) + ")";
  return ClampInt(Min, InputInteger(prompt, Default), Max);
}

double SuffixMultiplier(char Letter) {
  switch (Letter) {
    case 'P': case 'p': return 1e-12;
    case 'N': case 'n': return 1e-9;
    case 'U': case 'u': return 1e-6;
    case 'I': case 'i': return 1e-3;
    case 'K': case 'k': return 1e3;
    case 'M': case 'm': return 1e6;
    case 'G': case 'g': return 1e9;
    case 'T': case 't': return 1e12;
    default: return 1.0;
  }
}

// The cancel flag is dropped here, so a caller cannot tell Cancel from an answer equal to Default.
double InputRealScaled(const std::string& Prompt, double& Mult, char& Suffix, double Default) {
  bool cancelled = false;
  return AskRealScaled(Prompt, Mult, Suffix, Default, cancelled);
}

double InputRealInRange(const std::string& Prompt, double& Mult, char& Suffix, double Min,
                        double Max, double Default) {
  return ClampReal(Min, InputRealScaled(RangePrompt(Prompt, Min, Max), Mult, Suffix, Default),
                   Max);
}

double InputRealRangeCancel(const std::string& Prompt, double& Mult, char& Suffix, double Min,
                            double Max, double Default, bool& Bad, bool* Cancelled) {
  bool cancelled = false;
  const double value =
      AskRealScaled(RangePrompt(Prompt, Min, Max), Mult, Suffix, Default, cancelled);
  if (Cancelled) *Cancelled = cancelled;
  // A NaN fails both comparisons, so without its own test it would pass as a good answer.
  Bad = cancelled || std::isnan(value) || value < Min || value > Max;
  return Bad ? Default : value;
}

bool ParseFrequency(const std::string& Text, double& Value, char DefaultUnit, double Default) {
  const std::string text = CommaToPoint(Trim(Text));
  double number = 0;
  // The whole text is a number, so no unit was typed and DefaultUnit applies: "2.4" with 'M' gives
  // 2400000 Hz.
  if (TryStrToFloat(text, number)) {
    Value = number * SuffixMultiplier(DefaultUnit);
    if (std::isfinite(Value)) return true;
    Value = Default;
    return false;
  }
  // "2,4 G" has become "2.4 G": the run ends at index 3, the unit is found at index 4 and the
  // result is 2.4e9. A typed unit overrules DefaultUnit, so "100h" is 100 Hz.
  size_t end = 0;
  while (end < text.size() && std::string_view("+-.0123456789Ee").find(text[end]) !=
                                  std::string_view::npos)
    ++end;
  size_t unit = end;
  while (unit < text.size() && static_cast<unsigned char>(text[unit]) <= ' ') ++unit;
  if (end == 0 || !TryStrToFloat(text.substr(0, end), number)) {
    Value = Default;
    return false;
  }
  Value = number * (unit < text.size() ? SuffixMultiplier(text[unit]) : 1.0);
  if (std::isfinite(Value)) return true;
  Value = Default;
  return false;
}

int32_t InputFrequency(const std::string& Prompt, int32_t Value, int32_t Min, bool& Bad,
                       int ClampMode, int32_t Max, bool* Cancelled) {
  // An answer of "2.4" is 2400000 Hz and comes back as 240000.
  return AskFrequency(Prompt, Value, Min, Bad, ClampMode, Max, FreqToTextUnit,
                      [](double hz) { return ScaleToIntLimited(hz); }, Cancelled);
}

int32_t InputFreqInRange(const std::string& Prompt, int32_t Value, int32_t Min, bool& Bad,
                         int ClampMode, int32_t Max, bool* Cancelled) {
  // fabs drops a minus sign, so "-100k" gives 100000 Hz.
  return AskFrequency(Prompt, Value, Min, Bad, ClampMode, Max, FreqIntToText,
                      [](double hz) { return RoundLimited(std::fabs(hz), 2147483647.0); },
                      Cancelled);
}

int32_t InputFreqUntilValid(const std::string& Prompt, int32_t Value, int32_t Min, int32_t Max,
                            bool InHz, bool& Cancelled) {
  for (;;) {
    bool bad = false;
    // ClampMode 0 is enough because an answer out of range is asked again, not used.
    const int32_t v = InHz ? InputFreqInRange(Prompt, Value, Min, bad, 0, Max, &Cancelled)
                           : InputFrequency(Prompt, Value, Min, bad, 0, Max, &Cancelled);
    // Must come before the test of bad: Cancel sets bad as well and would otherwise show the error
    // and ask again.
    if (Cancelled) return Value;
    if (!bad) return v;
    ShowMessage(kFreqReEnterText);
  }
}

void ShowTimedMessage(const std::string& Text, int LifeTimeMs) {
  Dialogs().TimedMessage("Wait...", Text, ClampInt(0, LifeTimeMs, 10000));
}

std::string YesNoQuestionText(const std::string& Question) {
  std::string q = Question;
  // The pair is tested first; the single-character branch would remove only the "\n" and leave
  // "\r" before the question mark.
  if (q.size() >= 2 && q.compare(q.size() - 2, 2, "\r\n") == 0)
    q.resize(q.size() - 2);  // a line break counts as one character
  else if (!q.empty() && static_cast<unsigned char>(q.back()) < ' ')
    q.pop_back();
  return q + "?";
}

bool AskYesNo(const std::string& Question) {
  MessageRequest request;
  request.text = YesNoQuestionText(Question);
  request.kind = MsgKind::Confirmation;
  request.buttons = mbYesNo;
  // Any result other than mrYes counts as No.
  return Dialogs().Message(request) == mrYes;
}

void ShowWaitPlease(const std::string& Caption, const std::string& Msg, TNoteAvi Avi,
                    int StopFrame) {
  (void)Avi;  // one indicator serves every animation kind
  (void)StopFrame;
  g_fullMsg = Msg;
  Dialogs().ShowNote(NoteKind::Wait, Caption.empty() ? "Wait please..." : Caption, Msg);
}

void HideWaitPlease() {
  Dialogs().HideNote(NoteKind::Wait);
  g_fullMsg.clear();
}

bool WaitPleaseShown() { return Dialogs().NoteShown(NoteKind::Wait); }

void PisSpravu(const std::string& Msg, bool Clr) {
  // Without a shown note nothing is stored either, so the text is not carried over to the next
  // note.
  if (!WaitPleaseShown()) return;
  if (Clr) g_fullMsg.clear();
  // The break goes in front of an added line, so a message that was empty or just cleared does not
  // start with a blank line.
  if (!g_fullMsg.empty()) g_fullMsg += "\r\n";
  g_fullMsg += Msg;
  Dialogs().UpdateNote(NoteKind::Wait, g_fullMsg);
}

// The reference is to the live text: it changes with PisSpravu and is empty after HideWaitPlease.
const std::string& WaitPleaseText() { return g_fullMsg; }

void ShowBusyForm(const std::string& Caption, TNoteAvi Avi, int StopFrame) {
  (void)Avi;
  (void)StopFrame;
  Dialogs().ShowNote(NoteKind::Busy, Caption, "");
}

void SetBusyInfo(const std::string& Text) {
  if (Dialogs().NoteShown(NoteKind::Busy)) Dialogs().UpdateNote(NoteKind::Busy, Text);
}

void HideBusyForm() { Dialogs().HideNote(NoteKind::Busy); }
