#pragma once

// A tool bar whose buttons wrap onto further rows when the bar is narrower
// than one row of them, so no button is ever hidden behind an extension
// arrow. Its actions are added and read as on any tool bar (actions() keeps
// their order); each gets a text button. Not movable.

#include <QToolBar>
#include <vector>

class QToolButton;

class TWrapToolBar : public QToolBar {
 public:
  explicit TWrapToolBar(const QString& Title, QWidget* Parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The button showing action A (nullptr when A is not on the bar).
  QToolButton* ButtonOf(const QAction* A) const;

 protected:
  void actionEvent(QActionEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void showEvent(QShowEvent* E) override;

 private:
  // Places the visible buttons in rows within Width (when Apply) and
  // returns the height they take.
  int Arrange(int Width, bool Apply);
  int RowHeight() const;
  // Re-arranges in the current width; asks the window for a new height
  // when it changed.
  void Relayout();

  struct TItem {
    QAction* Action;
    QToolButton* Button;
  };
  std::vector<TItem> items_;
  int height_ = 0;
};
