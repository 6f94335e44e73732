/*
 * Builds the two arrow buttons and sends each later position change through SetPosition, which
 * clamps it, rewrites the edit and emits Changed.
 */
#include "tuner/UpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/Numeric.h"
#include "shared/TextFormat.h"
#include "platform/QtText.h"

TUpDown::TUpDown(QLineEdit* Associate, int32_t Min, int32_t Max, QWidget* parent)
    : QWidget(parent), Associate_(Associate), Min_(Min), Max_(Max), Position_(Min) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  Up_ = new QToolButton(this);
  Up_->setArrowType(Qt::UpArrow);
  Up_->setAutoRepeat(true);
  Down_ = new QToolButton(this);
  Down_->setArrowType(Qt::DownArrow);
  Down_->setAutoRepeat(true);
  for (QToolButton* b : {Up_, Down_}) {
    b->setFixedSize(16, 11);
    // Without focus, a click on an arrow leaves the keyboard in the edit.
    b->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(b);
  }
  connect(Up_, &QToolButton::clicked, this, [this] { StepUp(); });
  connect(Down_, &QToolButton::clicked, this, [this] { StepDown(); });
  // The start text is written directly, so construction emits no Changed.
  if (Associate_) Associate_->setText(ToQ(IntToText(Position_)));
}

void TUpDown::SetPosition(int32_t P) {
  // A step at a limit keeps the position but still emits.
  Position_ = ClampInt(Min_, P, Max_);
  if (Associate_) Associate_->setText(ToQ(IntToText(Position_)));
  emit Changed(Position_);
}
