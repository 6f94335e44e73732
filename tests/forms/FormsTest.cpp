#include "forms/Forms.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/WindowLinks.h"
#include "platform/BuildKind.h"

namespace {

TEST(Forms, CreationOrderPerBuild) {
  SetBuildKind(BuildKind::Simulation);
  const auto& sim = TFormRegistry::CreationOrder();
  ASSERT_EQ(sim.size(), 15u);
  EXPECT_EQ(sim.front(), TFormId::Form1);
  EXPECT_EQ(sim[1], TFormId::DbgForm);
  EXPECT_EQ(sim.back(), TFormId::MstpForm);
  SetBuildKind(BuildKind::Device);
  const auto& dev = TFormRegistry::CreationOrder();
  ASSERT_EQ(dev.size(), 13u);
  EXPECT_EQ(dev[9], TFormId::MstpForm);
  EXPECT_EQ(dev[11], TFormId::MsgForm);
  EXPECT_EQ(dev.back(), TFormId::TxTimingForm);
  SetBuildKind(BuildKind::Simulation);
}

TEST(Forms, OnlyFormsWithAFactoryAreCreated) {
  TFormRegistry reg;
  std::vector<std::string> made;
  reg.SetFactory(TFormId::PowCal, [&] {
    made.push_back("PowCal");
    return new QWidget;
  });
  reg.SetFactory(TFormId::DbgForm, [&] {
    made.push_back("DbgForm");
    return new QWidget;
  });
  reg.SetFactory(TFormId::MsgForm, [&] {  // not a simulation build form
    made.push_back("MsgForm");
    return new QWidget;
  });
  reg.CreateForms();
  EXPECT_EQ(made, (std::vector<std::string>{"DbgForm", "PowCal"}));
  EXPECT_NE(reg.Get(TFormId::PowCal), nullptr);
  EXPECT_EQ(reg.Get(TFormId::RhoChart), nullptr);
  EXPECT_EQ(reg.Get(TFormId::MsgForm), nullptr);
  reg.CreateForms();  // nothing twice
  EXPECT_EQ(made.size(), 2u);

  delete reg.Get(TFormId::DbgForm);  // a form freed elsewhere leaves an empty slot
  EXPECT_EQ(reg.Get(TFormId::DbgForm), nullptr);
  reg.FreeAll();
  EXPECT_EQ(reg.Get(TFormId::PowCal), nullptr);
}

// Two services of different interfaces, for the registry's links.
class FakeDdePublisher : public IDdePublisher {
 public:
  std::string BuildDdeText() override { return "text"; }
  void SetDdeItemText(const std::string&) override {}
};

class FakeDisplayMaker : public IDisplayMaker {
 public:
  QWidget* CreateDisplay(IMainWindow&, IniFile*, const std::string&) override { return nullptr; }
  void CloseAll(IMainWindow&) override {}
};

TEST(Forms, LinksAreFoundByTheirInterfaceAndPutBack) {
  TFormRegistry reg;
  FakeDdePublisher dde, dde2;
  FakeDisplayMaker maker;
  EXPECT_EQ(reg.Link<IDdePublisher>(), nullptr);  // none set
  EXPECT_EQ(reg.SetLink<IDdePublisher>(&dde), nullptr);
  EXPECT_EQ(reg.Link<IDdePublisher>(), &dde);
  EXPECT_EQ(reg.Link<IDisplayMaker>(), nullptr);  // each interface has its own link
  reg.SetLink<IDisplayMaker>(&maker);
  EXPECT_EQ(reg.Link<IDisplayMaker>(), &maker);
  EXPECT_EQ(reg.SetLink<IDdePublisher>(&dde2), &dde);  // the replaced one is returned
  EXPECT_EQ(reg.Link<IDdePublisher>(), &dde2);
  EXPECT_EQ(reg.SetLink<IDdePublisher>(nullptr), &dde2);
  EXPECT_EQ(reg.Link<IDdePublisher>(), nullptr);
  EXPECT_EQ(reg.Link<IDisplayMaker>(), &maker);
}

// A window of the registry is reached through the interface it implements;
// a slot that is empty or holds a window of another kind answers nullptr.
class FakeRhoChart : public QWidget, public IRhoChart {
 public:
  complex MouseRho() const override { return complex{0.5, 0}; }
  void ShowChart() override {}
};

TEST(Forms, WindowsAreFoundThroughTheirInterface) {
  TFormRegistry& forms = Forms();
  auto* chart = new FakeRhoChart;
  auto* plain = new QWidget;
  forms.Set(TFormId::RhoChart, chart);
  forms.Set(TFormId::Form1, plain);
  EXPECT_EQ(FormAs<IRhoChart>(TFormId::RhoChart), static_cast<IRhoChart*>(chart));
  EXPECT_EQ(FormAs<ITunerPicture>(TFormId::RhoChart), nullptr);
  EXPECT_EQ(FormAs<ITunerPicture>(TFormId::Tpic), nullptr);
  EXPECT_EQ(MainWindow(), nullptr);  // the main form's slot holds no main form
  delete chart;  // a window freed elsewhere is not reached any more
  EXPECT_EQ(FormAs<IRhoChart>(TFormId::RhoChart), nullptr);
  forms.FreeAll();
  EXPECT_EQ(forms.Get(TFormId::Form1), nullptr);
}

}  // namespace
