/*
 * Drives the input and message dialogs without a user. A ScopedDialogs object holds a queue of
 * answers, and the function under test consumes them in order while captions, texts, beeps and
 * sleeps are recorded. Each test queues its answers, makes the call, then compares both the result
 * and the recorded calls. A missing or surplus answer is caught through Unexpected and
 * PendingAnswers where a test checks them. Output flags usually start with a value opposite to the
 * expected one, so a function that forgets to set them fails.
 */
#include "shared/InputDialogs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ScriptedDialogs.h"
#include "shared/TextFormat.h"

using CallKind = ScriptedDialogs::CallKind;

namespace {

// Compared byte for byte in front of the caller's own prompt, so line ends and the uneven blanks
// count.
const char* kRealPromptHead =
    "Possible suffices (no space, letter case irrelevant):\r\n"
    "   P=pico  N=nano  U=micro  I=milli\r\n"
    "   K=kilo   M=mega  G=giga   T=tera\r\n"
    "\r\n";

}  // namespace

TEST(InputText, OkGivesTheTextCancelTheDefault) {
  ScopedDialogs dlg;
  dlg.QueueInput("typed");
  dlg.QueueInputCancel();
  std::string result;
  int mr = 0;
  // The function reports through its last two parameters: the text and the button that closed the
  // dialog.
  InputText("Cap", "Prompt", "def", result, mr);
  EXPECT_EQ(mr, mrOk);
  EXPECT_EQ(result, "typed");
  InputText("Cap", "Prompt", "def", result, mr);
  EXPECT_EQ(mr, mrCancel);
  // The earlier "typed" is overwritten, so after a Cancel the caller gets the default and not the
  // previous contents.
  EXPECT_EQ(result, "def");
  const auto in = dlg.CallsOf(CallKind::Input);
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[0].caption, "Cap");
  EXPECT_EQ(in[0].text, "Prompt");
  EXPECT_EQ(in[0].inputText, "def");
  EXPECT_FALSE(dlg.Unexpected());
}

// A text that is not a number beeps and asks again, so the beep count equals the number of refused
// answers. Reals round with halves to the even neighbour, and 1e20 is held at the largest int32_t.
TEST(InputInteger, RetriesUntilANumberRoundsRealsAndCancelGivesDefault) {
  struct Case {
    std::vector<std::string> answers;  // "<cancel>" for Cancel
    int32_t expect;
    int beeps;
  };
  const Case cases[] = {
      {{"12"}, 12, 0},
      {{" -7 "}, -7, 0},
      {{"abc", "12"}, 12, 1},
      {{"", "x", "3"}, 3, 2},
      {{"2.5"}, 2, 0},  // halves to the even neighbour
      {{"3.5"}, 4, 0},
      {{"2,5"}, 2, 0},  // a typed comma is a decimal point
      {{"1e20"}, 2147483647, 0},
      {{"<cancel>"}, 50, 0},
      {{"bad", "<cancel>"}, 50, 1},  // the user always gets out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    ScopedDialogs dlg;
    for (const std::string& a : c.answers)
      a == "<cancel>" ? dlg.QueueInputCancel() : dlg.QueueInput(a);
    EXPECT_EQ(InputInteger("Count", 50), c.expect);
    EXPECT_EQ(dlg.BeepCount(), c.beeps);
    EXPECT_FALSE(dlg.Unexpected());
    // Together with the check above this proves that the number of dialogs matches the number of
    // answers.
    EXPECT_EQ(dlg.PendingAnswers(), 0u);
    for (const auto& call : dlg.CallsOf(CallKind::Input)) {
      EXPECT_EQ(call.caption, "Enter integer value");
      // The function itself adds the blank and colon to the prompt "Count".
      EXPECT_EQ(call.text, "Count :");
      EXPECT_EQ(call.inputText, "50");  // a bad text is reset to the default
    }
  }
}

// An answer outside the range is silently moved to the nearer limit: 500 becomes 100 and -3
// becomes 0, without a second question.
TEST(InputIntInRange, PromptShowsTheRangeAndTheAnswerIsLimited) {
  struct Case {
    std::string answer;
    int32_t expect;
  };
  const Case cases[] = {{"500", 100}, {"-3", 0}, {"42", 42}};
  for (const Case& c : cases) {
    ScopedDialogs dlg;
    dlg.QueueInput(c.answer);
    EXPECT_EQ(InputIntInRange("Lines", 50, 0, 100), c.expect) << c.answer;
    EXPECT_EQ(dlg.InputPrompts(), std::vector<std::string>{"Lines (0 to 100) :"});
  }
}

TEST(InputRealScaled, SuffixesAndBadTexts) {
  // value is the scaled result, while mult and suffix are the display scale handed back to the
  // caller. For rows that are not good these three are not used.
  struct Case {
    std::string text;
    bool good;
    double value;
    double mult;
    char suffix;
  };
  // The display scale need not repeat the typed letter: "4i" multiplies by 0.001 but reports 1 and
  // a blank, and "1e38" has no letter yet reports T with 1e12. Overflow is tested after scaling,
  // so "1e308k" is refused although 1e308 alone would be finite.
  const Case cases[] = {
      {"2.5k", true, 2500, 1e3, 'k'},
      {"2.5K", true, 2500, 1e3, 'k'},
      {"2,5k", true, 2500, 1e3, 'k'},
      {"1.5", true, 1.5, 1, ' '},
      {"3M", true, 3e6, 1e6, 'M'},
      {"3m", true, 3e6, 1e6, 'M'},  // M in either case is mega
      {"4i", true, 0.004, 1, ' '},  // milli, shown without a letter
      {"10u", true, 1e-5, 1e-6, 'u'},
      {"7p", true, 7e-12, 1e-12, 'p'},
      {"5n", true, 5e-9, 1e-9, 'n'},
      {"2g", true, 2e9, 1e9, 'G'},
      {"1T", true, 1e12, 1e12, 'T'},
      {"2.5x", true, 2.5, 1, ' '},  // an unknown last letter multiplies by 1
      {"12 ", true, 12, 1, ' '},
      {"-2k", true, -2000, 1e3, 'k'},
      {"2.5 k", false, 0, 0, 0},  // a blank before the letter
      {"k2", false, 0, 0, 0},
      {"k", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"abc", false, 0, 0, 0},
      {"A", false, 0, 0, 0},  // autoscale only with its own prompt
      // Beyond the range of reals: refused, not read as "1e40".
      {"1e400", false, 0, 0, 0},
      {"-1e309", false, 0, 0, 0},
      {"1e308k", false, 0, 0, 0},  // finite only before the multiplier
      {"1e38", true, 1e38, 1e12, 'T'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    ScopedDialogs dlg;
    dlg.QueueInput(c.text);
    // A refused text leads to another question, and the queued Cancel ends that loop.
    if (!c.good) dlg.QueueInputCancel();
    // Neither -1 nor '?' can come from an accepted answer, so they show whether the outputs were
    // touched.
    double mult = -1;
    char suffix = '?';
    const double v = InputRealScaled("Enter limit", mult, suffix, 0.25);
    if (c.good) {
      EXPECT_DOUBLE_EQ(v, c.value);
      EXPECT_DOUBLE_EQ(mult, c.mult);
      EXPECT_EQ(suffix, c.suffix);
      EXPECT_EQ(dlg.BeepCount(), 0);
    } else {
      // After the Cancel the default 0.25 comes back, and the one beep belongs to the refused text
      // before it.
      EXPECT_DOUBLE_EQ(v, 0.25);
      EXPECT_EQ(dlg.BeepCount(), 1);
      EXPECT_DOUBLE_EQ(mult, -1);  // untouched on Cancel
      EXPECT_EQ(suffix, '?');
    }
    EXPECT_FALSE(dlg.Unexpected());
  }
}

TEST(InputRealScaled, PromptCaptionDefaultTextAndRetry) {
  ScopedDialogs dlg;
  dlg.QueueInput("zz");
  dlg.QueueInput("1.5M");
  double mult = 0;
  char suffix = 0;
  // "zz" has no number in front of its last letter and is refused; 1.5 times the mega factor gives
  // 1.5e6.
  EXPECT_DOUBLE_EQ(InputRealScaled("Max level", mult, suffix, 2500), 1.5e6);
  const auto in = dlg.CallsOf(CallKind::Input);
  ASSERT_EQ(in.size(), 2u);
  for (const auto& call : in) {
    EXPECT_EQ(call.caption, "Enter value  (+ optional suffix as multiplier)");
    EXPECT_EQ(call.text, std::string(kRealPromptHead) + "Max level :");
    // The second question offers the default again, not the refused "zz".
    EXPECT_EQ(call.inputText, RealWithSuffixText(2500));
  }
  EXPECT_EQ(dlg.BeepCount(), 1);
}

// With the autoscale prompt, "A" and "auto" are accepted and signalled by the suffix 'A'. The
// value is then the default and the multiplier keeps what the caller had in it.
TEST(InputRealScaled, AutoscaleAnswer) {
  for (const char* answer : {"A", "auto"}) {
    ScopedDialogs dlg;
    dlg.QueueInput(answer);
    double mult = 7;
    char suffix = 'k';
    EXPECT_DOUBLE_EQ(InputRealScaled(kAutoscalePrompt, mult, suffix, 0.8), 0.8);
    EXPECT_EQ(suffix, 'A');
    EXPECT_DOUBLE_EQ(mult, 7);
  }
  // A number typed at the same prompt is handled as usual, so the caller can tell the two answers
  // apart by the suffix.
  ScopedDialogs dlg;
  dlg.QueueInput("0.5");
  double mult = 0;
  char suffix = 0;
  EXPECT_DOUBLE_EQ(InputRealScaled(kAutoscalePrompt, mult, suffix, 0.8), 0.5);
  EXPECT_EQ(suffix, ' ');
}

// The limits are applied after scaling: "2k" is 2000 and comes back as 10. A Cancel returns the
// default 3.
TEST(InputRealInRange, PromptShowsTheRangeAndTheAnswerIsLimited) {
  struct Case {
    std::string answer;
    double expect;
  };
  const Case cases[] = {{"50", 10}, {"-1", 0.001}, {"2k", 10}, {"5", 5}, {"<cancel>", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScopedDialogs dlg;
    c.answer == "<cancel>" ? dlg.QueueInputCancel() : dlg.QueueInput(c.answer);
    double mult = 0;
    char suffix = 0;
    EXPECT_DOUBLE_EQ(InputRealInRange("Level", mult, suffix, 0.001, 10, 3), c.expect);
    // One prompt means that an answer outside the range is limited straight away and not asked
    // again.
    ASSERT_EQ(dlg.InputPrompts().size(), 1u);
    // The limits appear in the prompt in the same suffix notation that the user may type.
    EXPECT_EQ(dlg.InputPrompts()[0], std::string(kRealPromptHead) + "Level  (" +
                                         RealWithSuffixText(0.001) + " to " +
                                         RealWithSuffixText(10) + ") :");
  }
}

// Unlike InputRealInRange, an answer outside the range gives the default 3 and not the nearer
// limit. bad covers both that and Cancel; cancelled is set for Cancel alone.
TEST(InputRealRangeCancel, OutOfRangeAndCancelAreToldApart) {
  struct Case {
    std::string answer;
    double expect;
    bool bad;
    bool cancelled;
  };
  const Case cases[] = {
      {"5", 5, false, false},
      {"3", 3, false, false},  // accepting the default is not a Cancel
      {"50", 3, true, false},
      {"-1", 3, true, false},
      {"<cancel>", 3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScopedDialogs dlg;
    c.answer == "<cancel>" ? dlg.QueueInputCancel() : dlg.QueueInput(c.answer);
    double mult = 0;
    char suffix = 0;
    // Both flags start inverted, so each row proves that they are written in either direction.
    bool bad = !c.bad;
    bool cancelled = !c.cancelled;
    EXPECT_DOUBLE_EQ(InputRealRangeCancel("Level", mult, suffix, 0, 10, 3, bad, &cancelled),
                     c.expect);
    EXPECT_EQ(bad, c.bad);
    EXPECT_EQ(cancelled, c.cancelled);
  }
}

// A number without a unit uses defaultUnit: "2450" is 2.45e9 Hz with 'M' and 2.45e6 with 'k'. A
// typed unit wins over the default, works in either case, may follow a blank and may end in Hz. In
// every refused row the value becomes -1, the last argument of the call.
TEST(ParseFrequency, Table) {
  struct Case {
    std::string text;
    char defaultUnit;
    bool ok;
    double hz;
  };
  const Case cases[] = {
      {"2450", 'M', true, 2.45e9},
      {"2450", 'k', true, 2.45e6},
      {"2450", 'h', true, 2450},
      {"2.45G", 'M', true, 2.45e9},
      {"2.45 GHz", 'M', true, 2.45e9},
      {"2.45g", 'M', true, 2.45e9},
      {"500k", 'M', true, 5e5},
      {"500kHz", 'M', true, 5e5},
      {"5m", 'M', true, 5e6},
      {"5 MHz", 'k', true, 5e6},
      {"10h", 'M', true, 10},
      {"10 Hz", 'M', true, 10},
      {"10x", 'M', true, 10},  // an unknown unit is hertz
      {"1,5M", 'k', true, 1.5e6},
      {"1,5", 'M', true, 1.5e6},
      {"1e3k", 'M', true, 1e6},
      {"-3k", 'M', true, -3000},
      {"1T", 'M', true, 1e12},
      {" 7 ", 'M', true, 7e6},
      {"abc", 'M', false, -1},
      {"", 'M', false, -1},
      {"k5", 'M', false, -1},
      {"1.2.3M", 'M', false, -1},
      {"1e400", 'M', false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    // This start value appears in no row, so a parse that leaves the output alone is noticed.
    double v = 12345;
    EXPECT_EQ(ParseFrequency(c.text, v, c.defaultUnit, -1), c.ok);
    EXPECT_DOUBLE_EQ(v, c.hz);
  }
}

// An answer outside the range is always reported as bad. clampMode then decides the value: 1 gives
// the nearer limit, 0 keeps the current value. A text that is no frequency and a Cancel keep the
// current value even with mode 1.
TEST(InputFrequency, ParsesLimitsAndReportsBad) {
  // Values in units of 10 Hz: 2.45 GHz, range 2.4 .. 2.5 GHz.
  const int32_t value = 245000000, lo = 240000000, hi = 250000000;
  struct Case {
    std::string answer;
    int clampMode;
    int32_t expect;
    bool bad;
  };
  // "2460" is taken as MHz: 2460e6 Hz / 10 = 246000000. "2400000k" lands exactly on the lower
  // limit and is accepted, so the range includes its ends.
  const Case cases[] = {
      {"2460", 0, 246000000, false},  // no unit: MHz
      {"2.41G", 0, 241000000, false},
      {"2400000k", 0, 240000000, false},
      {"9G", 1, hi, true},
      {"9G", 0, value, true},
      {"1k", 1, lo, true},
      {"nonsense", 1, value, true},
      {"<cancel>", 1, value, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScopedDialogs dlg;
    c.answer == "<cancel>" ? dlg.QueueInputCancel() : dlg.QueueInput(c.answer);
    bool bad = !c.bad;
    // The flag and the clamp mode stand between the lower and the upper limit, which is easy to
    // get wrong in a new call.
    EXPECT_EQ(InputFrequency("Start", value, lo, bad, c.clampMode, hi), c.expect);
    EXPECT_EQ(bad, c.bad);
    const auto in = dlg.CallsOf(CallKind::Input);
    ASSERT_EQ(in.size(), 1u);  // asked once, no retry
    EXPECT_EQ(in[0].caption, "Enter Freq (+ suffix h=Hz k M G T; none=MHz)");
    // The limits and the offered text go through the same conversion as in the program, so the
    // check does not depend on its exact format.
    EXPECT_EQ(in[0].text, "Start   (" + FreqToTextUnit(lo, false) + " to " +
                              FreqToTextUnit(hi, false) + ")");
    EXPECT_EQ(in[0].inputText, FreqToTextUnit(value, false));
    EXPECT_EQ(dlg.BeepCount(), 0);
  }
}

// The same rules as for InputFrequency, but values are whole hertz and the sign is dropped: "-5M"
// gives 5000000. A plain "5" still means MHz.
TEST(InputFreqInRange, HertzValuesAndAbsoluteResult) {
  struct Case {
    std::string answer;
    int clampMode;
    int32_t expect;
    bool bad;
  };
  // Range 10 kHz .. 10 MHz, current value 1 MHz.
  const Case table[] = {
      {"5", 0, 5000000, false},
      {"-5M", 0, 5000000, false},
      {"20k", 0, 20000, false},
      {"2.5k", 1, 10000, true},
      {"2.5k", 0, 1000000, true},
      {"50M", 1, 10000000, true},
      {"<cancel>", 1, 1000000, true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.answer);
    ScopedDialogs dlg;
    c.answer == "<cancel>" ? dlg.QueueInputCancel() : dlg.QueueInput(c.answer);
    bool bad = !c.bad;
    // 2.5k is 2500 Hz, below the lower limit of 10000, so mode 1 returns 10000 and mode 0 the
    // current 1000000.
    EXPECT_EQ(InputFreqInRange("Marker", 1000000, 10000, bad, c.clampMode, 10000000), c.expect);
    EXPECT_EQ(bad, c.bad);
    const auto in = dlg.CallsOf(CallKind::Input);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].text, "Marker   (" + FreqIntToText(10000, false) + " to " +
                              FreqIntToText(10000000, false) + ")");
    EXPECT_EQ(in[0].inputText, FreqIntToText(1000000, false));
  }
}

// Both frequency dialogs take an optional pointer at the end that tells a Cancel from a wrong
// entry. A Cancel sets bad as well, so callers that look at bad alone still notice it.
TEST(InputFrequency, CancelIsToldApartFromABadAnswer) {
  struct Case {
    std::string answer;  // for the range in Hz; the 10 Hz range takes tenHzAnswer
    std::string tenHzAnswer;
    bool bad;
    bool cancelled;
  };
  const Case cases[] = {
      {"5", "2460", false, false},
      {"nonsense", "nonsense", true, false},
      {"50M", "9G", true, false},
      {"<cancel>", "<cancel>", true, true},
  };
  // The same table runs against both functions; the answers differ because their ranges do.
  for (bool inHz : {false, true}) {
    for (const Case& c : cases) {
      const std::string& answer = inHz ? c.answer : c.tenHzAnswer;
      SCOPED_TRACE(answer + (inHz ? " (Hz)" : " (10 Hz)"));
      ScopedDialogs dlg;
      answer == "<cancel>" ? dlg.QueueInputCancel() : dlg.QueueInput(answer);
      bool bad = !c.bad, cancelled = !c.cancelled;
      if (inHz)
        InputFreqInRange("F", 1000000, 10000, bad, 0, 10000000, &cancelled);
      else
        InputFrequency("F", 245000000, 240000000, bad, 0, 250000000, &cancelled);
      EXPECT_EQ(bad, c.bad);
      EXPECT_EQ(cancelled, c.cancelled);
    }
  }
}

// The loop ends with a valid answer or a Cancel. Every bad answer first shows a message and then
// asks again, so {"nonsense", "50M", "2"} gives two messages and finally 2 MHz.
TEST(InputFreqUntilValid, AsksAgainAfterEachBadAnswerAndCancelGetsOut) {
  struct Case {
    bool inHz;
    std::vector<std::string> answers;  // "<cancel>" for Cancel
    int32_t expect;
    bool cancelled;
    // Number of messages expected, which equals the number of refused answers.
    size_t reEnters;
  };
  // Hz: 1 MHz in 10 kHz .. 10 MHz; 10 Hz units: 2.45 GHz in 2.4 .. 2.5 GHz.
  const Case cases[] = {
      {true, {"5"}, 5000000, false, 0},
      {true, {"nonsense", "50M", "2"}, 2000000, false, 2},
      {true, {"<cancel>"}, 1000000, true, 0},
      {true, {"50M", "<cancel>"}, 1000000, true, 1},  // the user always gets out
      {true, {"1M"}, 1000000, false, 0},               // the same value again is good
      {false, {"2460"}, 246000000, false, 0},
      {false, {"9G", "2.41G"}, 241000000, false, 1},
      {false, {"x", "<cancel>"}, 245000000, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front() + (c.inHz ? " (Hz)" : " (10 Hz)"));
    ScopedDialogs dlg;
    for (const std::string& a : c.answers)
      a == "<cancel>" ? dlg.QueueInputCancel() : dlg.QueueInput(a);
    // Each message needs its own queued OK, otherwise the dialog script would run short.
    for (size_t i = 0; i < c.reEnters; ++i) dlg.QueueMessage(mrOk);
    bool cancelled = !c.cancelled;
    const int32_t v =
        c.inHz ? InputFreqUntilValid("Subst", 1000000, 10000, 10000000, true, cancelled)
               : InputFreqUntilValid("Subst", 245000000, 240000000, 250000000, false, cancelled);
    EXPECT_EQ(v, c.expect);
    EXPECT_EQ(cancelled, c.cancelled);
    // Compares the number of messages and the wording of each in one step.
    EXPECT_EQ(dlg.MessageTexts(), std::vector<std::string>(c.reEnters, kFreqReEnterText));
    const auto in = dlg.CallsOf(CallKind::Input);
    ASSERT_EQ(in.size(), c.answers.size());
    for (const auto& call : in) EXPECT_EQ(call.inputText, in[0].inputText);  // old value offered
    EXPECT_EQ(dlg.PendingAnswers(), 0u);
    EXPECT_FALSE(dlg.Unexpected());
  }
}

// The time is held between 0 and 10000 ms, so 20000 becomes 10000 and -20 becomes 0. Even a time
// of 0 shows the message and makes one sleep call.
TEST(ShowTimedMessage, LifeTimeIsLimitedThroughTheSleeper) {
  struct Case {
    int ms;
    int slept;
  };
  const Case cases[] = {{20000, 10000}, {10000, 10000}, {500, 500}, {0, 0}, {-20, 0}};
  for (const Case& c : cases) {
    ScopedDialogs dlg;
    ShowTimedMessage("Ruvex Stop OK", c.ms);
    EXPECT_EQ(dlg.Sleeps(), std::vector<int>{c.slept}) << c.ms;
    const auto t = dlg.CallsOf(CallKind::TimedMessage);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].caption, "Wait...");
    EXPECT_EQ(t[0].text, "Ruvex Stop OK");
  }
}

// Line ends and tabs at the end of the question are removed before the question mark is added, so
// it does not land on a line of its own. An empty question still asks "?".
TEST(AskYesNo, QuestionMarkAndAnswer) {
  struct Case {
    std::string question;
    std::string asked;
  };
  const Case cases[] = {
      {"Stop now", "Stop now?"},
      {"Stop now\r\n", "Stop now?"},
      {"Stop now\n", "Stop now?"},
      {"Stop now\t", "Stop now?"},
      {"Sure", "Sure?"},
      {"", "?"},
  };
  for (const Case& c : cases) {
    ScopedDialogs dlg;
    // Two answers are queued because each question is asked twice, once for Yes and once for No.
    dlg.QueueMessage(mrYes);
    dlg.QueueMessage(mrNo);
    EXPECT_TRUE(AskYesNo(c.question));
    EXPECT_FALSE(AskYesNo(c.question));
    const auto m = dlg.CallsOf(CallKind::Message);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].text, c.asked);
    EXPECT_EQ(m[0].buttons, mbYesNo);
    EXPECT_EQ(m[0].msgKind, MsgKind::Confirmation);
  }
}

// PisSpravu writes into the wait note. Its flag tells whether the old text is cleared first (true)
// or the new text goes on a line below it (false). Without a shown note it does nothing.
TEST(WaitPlease, ShowWriteAndHide) {
  ScopedDialogs dlg;
  EXPECT_FALSE(WaitPleaseShown());
  PisSpravu("nobody sees this", false);
  EXPECT_TRUE(dlg.CallsOf(CallKind::UpdateNote).empty());

  ShowWaitPlease("", "Waiting for RUVEX to Start/Stop...");
  EXPECT_TRUE(WaitPleaseShown());
  // An empty caption is replaced by this standard one; a caption of the caller's own is kept, as
  // shown further down.
  EXPECT_EQ(dlg.NoteCaption(NoteKind::Wait), "Wait please...");
  EXPECT_EQ(dlg.NoteText(NoteKind::Wait), "Waiting for RUVEX to Start/Stop...");

  PisSpravu("step 2", false);
  EXPECT_EQ(dlg.NoteText(NoteKind::Wait), "Waiting for RUVEX to Start/Stop...\r\nstep 2");
  PisSpravu("fresh", true);
  EXPECT_EQ(dlg.NoteText(NoteKind::Wait), "fresh");
  PisSpravu("more", false);
  // WaitPleaseText returns the same text that the note displays, line breaks included.
  EXPECT_EQ(WaitPleaseText(), "fresh\r\nmore");

  HideWaitPlease();
  EXPECT_FALSE(WaitPleaseShown());
  // Hiding also empties the text, so the next note does not start with old lines.
  EXPECT_EQ(WaitPleaseText(), "");

  ShowWaitPlease("Wait (Tout=5 s)...", "x");
  EXPECT_EQ(dlg.NoteCaption(NoteKind::Wait), "Wait (Tout=5 s)...");
  PisSpravu("y", true);  // an emptied message takes the line without a break
  EXPECT_EQ(dlg.NoteText(NoteKind::Wait), "y");
  HideWaitPlease();
  EXPECT_FALSE(dlg.Unexpected());
}

// The busy form follows the same pattern as the wait note: information set before it is shown is
// ignored, not kept for later.
TEST(BusyForm, ShowInfoAndHide) {
  ScopedDialogs dlg;
  SetBusyInfo("not shown");
  EXPECT_TRUE(dlg.CallsOf(CallKind::UpdateNote).empty());
  ShowBusyForm("Copying files");
  EXPECT_TRUE(dlg.NoteShown(NoteKind::Busy));
  EXPECT_EQ(dlg.NoteCaption(NoteKind::Busy), "Copying files");
  // The caption alone is set when the form appears; the text stays empty until SetBusyInfo
  // supplies it.
  EXPECT_EQ(dlg.NoteText(NoteKind::Busy), "");
  SetBusyInfo("RUV.CFG");
  EXPECT_EQ(dlg.NoteText(NoteKind::Busy), "RUV.CFG");
  HideBusyForm();
  EXPECT_FALSE(dlg.NoteShown(NoteKind::Busy));
  // The two notes are separate kinds, and using the busy form must not leave a wait note on the
  // screen.
  EXPECT_FALSE(dlg.NoteShown(NoteKind::Wait));
}
