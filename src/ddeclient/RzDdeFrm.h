#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class DdeClient;
class IniFile;

// The one window of RzDdeClient: links to a control program's live values,
// shows each accepted update's fields and counts them. Its settings are
// "RzDde.ini" in the client's settings folder.
class TRzDdeForm : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* kTopic = "RuvexDdeTopic";
  static constexpr const char* kItem = "RuvexDdeItem";

  // iniPath: the settings file; empty takes "RzDde.ini" in the settings
  // folder of the client (Orvela/RzDdeClient).
  explicit TRzDdeForm(QWidget* parent = nullptr, const std::string& iniPath = {});
  ~TRzDdeForm() override;

  // The settings file the client uses by default.
  static std::string DefaultIniPath();

  // Button handlers.
  void bSetLinkClick();
  void bOpenLinkClick();
  void bCloseLinkClick();
  void bClearCounterClick();
  void rgDelimClick();
  // A new text of the item.
  void RzDdeClientItemChange(const std::string& text);
  // What closing the window does: close the link, write the settings.
  void FormClose();

  // State, as the status bar shows it.
  bool LinkSet() const { return LinkSet_; }
  bool LinkOpen() const { return LinkOpen_; }
  int Events() const { return n_events; }
  const std::string& Delimiter() const { return Delimiter_; }
  // Status panel 0..2.
  QString PanelText(int panel) const;
  // The value label of that name ("lbStatB" ... "lbMst2"), or null.
  QLabel* ValueLabel(const char* name) const;

  QComboBox* cbServer = nullptr;
  QButtonGroup* rgConnectMode = nullptr;  // 0 Man, 1 Auto
  QButtonGroup* rgDelim = nullptr;        // 0 CRLF, 1 Tab, 2 Space, 3 ";"

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool SetConvLink(const std::string& Service, const std::string& Topic, bool Automatic);
  bool OpenConvLink();
  void ShowLinkStatus(int Count);
  void ServerGone();
  void ReadSettings();
  // The settings file's keys in the order they are written, with their
  // limits (platform/IniKeys.h); the window's place goes through Top, Left.
  template <class Keys>
  void SettingsKeys(Keys& k, int& Top, int& Left);
  std::string ServerText() const;

  std::unique_ptr<IniFile> IniFile_;
  std::unique_ptr<DdeClient> Conv_;
  std::string Service_;  // the service the link is set to
  int n_events = 0;
  bool LinkSet_ = false;
  bool LinkOpen_ = false;
  bool Closed_ = false;
  std::string Delimiter_;

  QPushButton* bSetLink = nullptr;
  QPushButton* bOpenLink = nullptr;
  QPushButton* bCloseLink = nullptr;
  QPushButton* bClearCounter = nullptr;
  QLabel* Panels_[3] = {};
};
