#include "tuner/TunerKeys.h"

#include <cmath>

#include "platform/IniFile.h"
#include "shared/Format.h"
#include "shared/TextFormat.h"
#include "tuner/TunerModel.h"

namespace tunerkeys {

double InsertionMm(const std::string& Text) {
  std::string t = Text;
  for (char& c : t)
    if (c == ',') c = '.';
  double v = 0;
  if (!TryStrToFloat(t, v) || !std::isfinite(v)) v = 2.0;
  return std::fabs(v);
}

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Applies the one key of the list that a line names; the first that matches
// takes the line (a prefix key takes it also when its indices are bad).
class TLineReader {
 public:
  TLineReader(const std::string& Key, const std::string& Value)
      : key_(UpperCase(Key)), value_(Value) {}

  static constexpr bool kReads = true;

  template <class G, class S>
  void Text(std::string_view Name, G&&, S&& Set) {
    if (Take(Name, false)) Set(value_);
  }
  template <class G, class S>
  void Int(std::string_view Name, int32_t Lo, int32_t Hi, TFallback<int32_t> Fb, G&& Get, S&& Set) {
    if (Take(Name, false)) Set(IntValue(Lo, Hi, Fb.Keep ? static_cast<int32_t>(Get()) : Fb.Value));
  }
  template <class G, class S>
  void Real(std::string_view Name, double Lo, double Hi, TFallback<double> Fb, G&& Get, S&& Set) {
    if (Take(Name, false)) Set(RealValue(Lo, Hi, Fb.Keep ? static_cast<double>(Get()) : Fb.Value));
  }
  template <class G, class S>
  void Int1(std::string_view Prefix, int32_t NLo, int32_t NHi, int32_t Lo, int32_t Hi,
            TFallback<int32_t> Fb, G&& Get, S&& Set) {
    if (!Take(Prefix, true)) return;
    std::string rest = key_;
    int32_t n = 0;
    if (TakeIntAfterKey(rest, std::string(Prefix), n, NHi, NLo))
      Set(n, IntValue(Lo, Hi, Fb.Keep ? static_cast<int32_t>(Get(n)) : Fb.Value));
  }
  template <class W, class G, class S>
  void Real2(std::string_view Prefix, int32_t ILo, int32_t IHi, int32_t JLo, int32_t JHi, double Lo,
             double Hi, TFallback<double> Fb, W&&, G&& Get, S&& Set) {
    if (!Take(Prefix, true)) return;
    std::string rest = key_;
    int32_t i = 0, j = 0;
    if (TakeIntsAfterKey(rest, std::string(Prefix), i, JHi, JLo, IHi, ILo, j))
      Set(i, j, RealValue(Lo, Hi, Fb.Keep ? static_cast<double>(Get(i, j)) : Fb.Value));
  }
  template <class A>
  void Apply(std::string_view Name, A&& Fn) {
    if (Take(Name, false)) Fn(value_);
  }

 private:
  // True (once) when the key is Name, or begins with it when Prefix.
  bool Take(std::string_view Name, bool Prefix) {
    if (done_) return false;
    if (Prefix ? key_.size() < Name.size() : key_.size() != Name.size()) return false;
    for (size_t i = 0; i < Name.size(); ++i)
      if (key_[i] != Upper(Name[i])) return false;
    done_ = true;
    return true;
  }
  // Not a number or out of range: the fallback limited to the range.
  int32_t IntValue(int32_t Lo, int32_t Hi, int32_t Fallback) const {
    return ReadIntCheckedStr(value_, Fallback, Lo, 0, Hi);
  }
  double RealValue(double Lo, double Hi, double Fallback) const {
    int32_t status = 0;
    return ReadRealCheckedStr(value_, 0, status, Hi, Lo, Fallback);
  }

  const std::string key_;
  const std::string& value_;
  bool done_ = false;
};

// Writes every key of the list in its setup spelling.
class TWriter {
 public:
  TWriter(IniFile& Ini, const std::string& Section) : ini_(Ini), sec_(Section) {}

  static constexpr bool kReads = false;

  template <class G, class S>
  void Text(std::string_view Name, G&& Get, S&&) {
    Put(std::string(Name), Get());
  }
  template <class G, class S>
  void Int(std::string_view Name, int32_t, int32_t, TFallback<int32_t>, G&& Get, S&&) {
    Put(std::string(Name), IntToText(Get()));
  }
  template <class G, class S>
  void Real(std::string_view Name, double, double, TFallback<double>, G&& Get, S&&) {
    Put(std::string(Name), FloatToStrG(Get()));
  }
  template <class G, class S>
  void Int1(std::string_view Prefix, int32_t NLo, int32_t NHi, int32_t, int32_t, TFallback<int32_t>,
            G&& Get, S&&) {
    for (int32_t n = NLo; n <= NHi; ++n) Put(std::string(Prefix) + IntToText(n), IntToText(Get(n)));
  }
  template <class W, class G, class S>
  void Real2(std::string_view Prefix, int32_t ILo, int32_t IHi, int32_t JLo, int32_t JHi, double,
             double, TFallback<double>, W&& Written, G&& Get, S&&) {
    for (int32_t i = ILo; i <= IHi; ++i)
      for (int32_t j = JLo; j <= JHi; ++j)
        if (Written(i, j))
          Put(std::string(Prefix) + IntToText(i) + "_" + IntToText(j), FloatToStrG(Get(i, j)));
  }
 private:
  void Put(const std::string& Key, const std::string& Value) { ini_.WriteString(sec_, Key, Value); }

  IniFile& ini_;
  const std::string& sec_;
};

}  // namespace
}  // namespace tunerkeys

void ApplyTunerKey(TTunerImage& Img, TTunerState& State, TTunerModel& Model,
                   const std::string& Key, const std::string& Value) {
  tunerkeys::TLineReader r(Key, Value);
  tunerkeys::TunerKeyList(r, Img, State, Model);
}

void WriteTunerKeys(IniFile& Ini, const std::string& Section, const TTunerImage& Img,
                    const TTunerState& State, const TTunerModel& Model) {
  tunerkeys::TWriter w(Ini, Section);
  tunerkeys::TunerKeyList(w, Img, State, Model);
}
