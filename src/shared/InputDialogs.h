#pragma once

#include <cstdint>
#include <string>

// Input boxes for texts, integers, reals with multiplier suffixes and
// frequencies, the Yes/No question, the timed message and the wait and busy
// notes. All go through the dialogs service (platform/Dialogs.h), so tests
// script the answers. Every "until valid" loop ends when the user cancels.

// One-line input box. ModalResult is mrOk or mrCancel; Result is the edit's
// text on OK, else Default.
void InputText(const std::string& Caption, const std::string& Prompt, const std::string& Default,
               std::string& Result, int& ModalResult);

// Integer input ("Enter integer value", Prompt + " :"). A text that is not a
// number beeps and is asked again with Default; a real is rounded
// (RoundLimited). Cancel returns Default.
int32_t InputInteger(const std::string& Prompt, int32_t Default);

// InputInteger with " (Min to Max)" after the prompt, the answer limited to
// Min..Max (ClampInt).
int32_t InputIntInRange(const std::string& Prompt, int32_t Default, int32_t Min, int32_t Max);

// The prompt of InputRealScaled that also accepts "A" (autoscale).
inline constexpr const char* kAutoscalePrompt = "Enter polar radius or A for autoscale";

// Real input with an optional multiplier suffix (p n u i k M G T, any case,
// directly behind the number). Cancel returns Default. Mult and Suffix are
// set by EngScale of the result (Suffix ' ' when none); with the autoscale
// prompt an answer starting with "A" sets Suffix 'A' and returns Default.
double InputRealScaled(const std::string& Prompt, double& Mult, char& Suffix, double Default);

// InputRealScaled with "  (Min to Max)" after the prompt, the answer limited
// to Min..Max (ClampReal).
double InputRealInRange(const std::string& Prompt, double& Mult, char& Suffix, double Min,
                        double Max, double Default);

// As InputRealInRange, but an answer outside Min..Max is not limited: Bad is
// set and Default returned. Cancel also returns Default with Bad set, and
// Cancelled (when given) tells it apart from a bad answer.
double InputRealRangeCancel(const std::string& Prompt, double& Mult, char& Suffix, double Min,
                            double Max, double Default, bool& Bad, bool* Cancelled = nullptr);

// The multiplier of a suffix letter (p n u i k M G T, any case); 1 for any
// other character.
double SuffixMultiplier(char Letter);

// Reads a frequency text in Hz into Value: "," is taken as "."; a plain
// number is multiplied by DefaultUnit's multiplier; else the leading run of
// "+-.0123456789Ee" is the number and the next non-blank character its unit
// letter (h or unknown = Hz, k kHz, M/m MHz, G GHz, T THz). A text that is no
// number gives Value = Default and false.
bool ParseFrequency(const std::string& Text, double& Value, char DefaultUnit, double Default);

// Frequency input for values in units of 10 Hz ("Enter Freq (+ suffix h=Hz k
// M G T; none=MHz)"). Cancel or a bad text keeps Value with Bad true; an
// answer outside Min..Max sets Bad and gives the limited answer when
// ClampMode = 1, else Value. Cancelled (when given) tells Cancel apart from a
// bad answer.
int32_t InputFrequency(const std::string& Prompt, int32_t Value, int32_t Min, bool& Bad,
                       int ClampMode, int32_t Max, bool* Cancelled = nullptr);
// The same for values in Hz.
int32_t InputFreqInRange(const std::string& Prompt, int32_t Value, int32_t Min, bool& Bad,
                         int ClampMode, int32_t Max, bool* Cancelled = nullptr);

// The text shown before a frequency is asked again.
inline constexpr const char* kFreqReEnterText =
    "Error: Bad input or out of bounds.\r\nPlease re-enter.";

// Asks a frequency (in Hz when InHz, else in units of 10 Hz) until the answer
// is good and within Min..Max, showing kFreqReEnterText after each bad one.
// Cancel ends the loop: Value comes back with Cancelled true.
int32_t InputFreqUntilValid(const std::string& Prompt, int32_t Value, int32_t Min, int32_t Max,
                            bool InHz, bool& Cancelled);

// Shows Text in the "Wait..." message for LifeTimeMs (limited to 0..10000)
// while the caller blocks.
void ShowTimedMessage(const std::string& Text, int LifeTimeMs);

// Yes/No confirmation; "?" is appended to Question, or takes the place of a
// control character that ends it. True on Yes.
bool AskYesNo(const std::string& Question);

// The question AskYesNo asks.
std::string YesNoQuestionText(const std::string& Question);

// Kinds of the note animations (the indicator is our own; the kind and the
// frame count are kept for the callers' sake).
enum class TNoteAvi { FindComputer, CopyFile };

// The "Wait please..." note: caption (empty: "Wait please..."), message, not
// modal, painted before the call returns.
void ShowWaitPlease(const std::string& Caption, const std::string& Msg,
                    TNoteAvi Avi = TNoteAvi::FindComputer, int StopFrame = 8);
void HideWaitPlease();
// True while the wait note is shown.
bool WaitPleaseShown();
// Adds a line to the wait note's message (Clr empties it first); does nothing
// when no wait note is shown.
void PisSpravu(const std::string& Msg, bool Clr);
// The wait note's whole message.
const std::string& WaitPleaseText();

// The "System Busy" note with an info line.
void ShowBusyForm(const std::string& Caption, TNoteAvi Avi = TNoteAvi::CopyFile,
                  int StopFrame = 22);
void SetBusyInfo(const std::string& Text);
void HideBusyForm();
