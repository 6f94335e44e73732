/*
 * Edits one pen, or the looks of a window's traces, on buffers that go back to their source on OK.
 * In both dialogs FormShow copies the source into the buffers and fills the controls, control
 * signals change the buffers and repaint the preview, and bOKClick writes the buffers back; Cancel
 * skips that last step. The source must be assigned before FormShow and must outlive the run of
 * the dialog. TraceProperties and EditPen run this whole sequence and return true for OK.
 */
#include "charts/DlgAtr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "charts/Canvas.h"
#include "charts/ColorPick.h"
#include "charts/Gdispl.h"
#include "charts/Raster.h"
#include "platform/QtText.h"
#include "shared/Numeric.h"

const char* LineStyleName(int Style) {
  static const char* const names[] = {"Solid", "Dashed", "Dotted", "DashDot", "DashDotDot",
                                      "None", "InsideFrame", "UserStyle", "Alternate"};
  // The bound 8 is the last index of the nine names and must grow with the table. Style 3 gives
  // "DashDot"; -1 and 12 both fall back to "Solid".
  return Style >= 0 && Style <= 8 ? names[Style] : names[0];
}

// A paint box showing a picture drawn by its owner.
class TPreviewBox : public QWidget {
 public:
  explicit TPreviewBox(QWidget* parent) : QWidget(parent) {
    setObjectName("pbPreview");
    setMinimumSize(160, 40);
  }
  // Called with a freshly sized canvas on each paint, so it reads the owner's current state. While
  // it is empty the picture is plain background.
  std::function<void(TCanvas&)> Draw;
  // Renders off screen at the widget's present size. The paint event and the dialogs' Preview()
  // both use it, so a picture fetched by Preview() is drawn the same way as the one on screen.
  QImage Picture() const {
    TCanvas c;
    c.SetSize(width(), height(), QColorToTColorWindow());
    if (Draw) Draw(c);
    return c.Image();
  }
  // Takes the base colour of the application's default palette, not of this widget. The shape grid
  // uses it too, so both have the same background.
  static TColor QColorToTColorWindow() {
    const QColor q = QPalette().color(QPalette::Base);
    return RGBColor(q.red(), q.green(), q.blue());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, Picture());
  }
  void mousePressEvent(QMouseEvent*) override { update(); }
};

// The 4 x 3 grid of marker shapes 0..10 (cells of 16 x 16 pixels).
class TShapeGrid : public QWidget {
 public:
  explicit TShapeGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("dgTvarBodu");
    // Cells repeat every 17 pixels and one more pixel closes the last frame: 4 * 17 + 1 = 69 wide,
    // 3 * 17 + 1 = 52 high.
    setFixedSize(4 * 17 + 1, 3 * 17 + 1);
  }
  // Shape number of the framed cell. A click does not change it here; the owner sets it and calls
  // update().
  int Selected = 0;
  std::function<void(int, int)> OnCell;

 protected:
  void paintEvent(QPaintEvent*) override {
    TCanvas c;
    c.SetSize(width(), height(), TPreviewBox::QColorToTColorWindow());
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 4; ++col) {
        // Shapes are numbered row by row: column 2 of row 1 is shape 6. ShapeCellClicked uses the
        // same formula, so the two must change together.
        const int shape = col + 4 * r;
        const int x = col * 17 + 1, y = r * 17 + 1;
        // The twelfth cell, column 3 of row 2, would be shape 11 and stays empty.
        if (shape > 10) continue;
        if (shape == Selected) {
          // The frame lies one pixel outside the 16 pixel cell, and the clear brush keeps it
          // hollow.
          c.Pen = TPen{clBlack, 1, psSolid, pmCopy};
          c.Brush.Style = bsClear;
          c.Rectangle(x - 1, y - 1, x + 17, y + 17);
        }
        // Pen and brush are set again for each marker because the frame of the selected cell
        // changes both.
        c.Pen = TPen{clBlue, 1, psSolid, pmCopy};
        c.Brush = TBrush{clBlue, bsSolid};
        TRaster::DotG(shape, 3, x + 8, y + 8, c);
      }
    QPainter p(this);
    p.drawImage(0, 0, c.Image());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release at x = 40 gives column 2. The grid is 69 pixels wide, so x = 68 gives column 4,
    // which the range test below drops.
    const int col = static_cast<int>(e->position().x()) / 17;
    const int r = static_cast<int>(e->position().y()) / 17;
    if (OnCell && col >= 0 && col < 4 && r >= 0 && r < 3) OnCell(col, r);
  }
};

namespace {

// The parent owns the control; the object name lets findChild reach it.
QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}

QSpinBox* UpDown(QWidget* parent, const char* name, int lo, int hi) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  // The range also limits setValue, so a value outside it is shown as the nearest bound.
  s->setRange(lo, hi);
  return s;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

// The item index equals the pen style number, which lets the handlers turn an index straight into
// a style. The count must stay within the names LineStyleName knows.
QComboBox* Styles(QWidget* parent, const char* name, int count) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  for (int i = 0; i < count; ++i) c->addItem(LineStyleName(i));
  return c;
}

// A trace's line style from a list index: 1..5 kept, other values solid.
TPenStyle StyleOfIndex(int i) { return i >= 1 && i <= 5 ? static_cast<TPenStyle>(i) : psSolid; }

// Draws at half height from 10 to 90 percent of the width: a canvas 160 wide gets a line from 16
// to 144. The canvas keeps the pen afterwards.
void HLine(TCanvas& c, const TPen& pen) {
  c.Pen = pen;
  const int y = c.Height() / 2;
  c.MoveTo(c.Width() / 10, y);
  c.LineTo(c.Width() * 9 / 10, y);
}

}  // namespace

// ---- TPenFrm -------------------------------------------------------------------------

TPenFrm::TPenFrm(QWidget* parent) : QDialog(parent) {
  setObjectName("PenFrm");
  setWindowTitle("Line Properties");
  auto* g = new QGridLayout(this);
  cbVisible = Check(this, "cbVisible", "Visible");
  bColor = Button(this, "bColor", "Color...");
  udWidth = UpDown(this, "udWidth", 1, 11);
  // Six entries, so "None" can be picked here; the trace dialog offers five and leaves hiding to
  // its check box.
  cobStyle = Styles(this, "cobStyle", 6);
  pbPreview = new TPreviewBox(this);
  g->addWidget(cbVisible, 0, 0);
  g->addWidget(bColor, 0, 1);
  g->addWidget(new QLabel("Width:", this), 1, 0);
  g->addWidget(udWidth, 1, 1);
  g->addWidget(new QLabel("Style:", this), 2, 0);
  g->addWidget(cobStyle, 2, 1);
  g->addWidget(pbPreview, 3, 0, 1, 2);
  auto* row = new QHBoxLayout();
  QPushButton* ok = Button(this, "bOK", "&OK");
  QPushButton* cancel = Button(this, "bCancel", "&Cancel");
  ok->setDefault(true);
  row->addWidget(ok);
  row->addWidget(cancel);
  g->addLayout(row, 4, 0, 1, 2);
  // Reads PenBuf at paint time, so a handler needs no more than update() after changing it.
  pbPreview->Draw = [this](TCanvas& c) {
    if (PenBuf.Style != psClear) HLine(c, PenBuf);
  };
  connect(ok, &QPushButton::clicked, this, [this] {
    // The pen is written before accept(), so the caller finds it changed as soon as exec()
    // returns.
    bOKClick();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The clicked signal comes from the user and not from setChecked, so Sync cannot re-enter here.
  // Hiding overwrites the style: a dashed line that is hidden and shown again comes back solid.
  connect(cbVisible, &QCheckBox::clicked, this, [this](bool on) {
    if (!on) PenBuf.Style = psClear;
    else if (PenBuf.Style == psClear) PenBuf.Style = psSolid;
    Sync();
  });
  // Sync brings the Visible box in line with the style just picked.
  connect(cobStyle, &QComboBox::activated, this, [this](int i) {
    PenBuf.Style = i >= 0 && i <= 5 ? static_cast<TPenStyle>(i) : psSolid;
    Sync();
  });
  // valueChanged fires for setValue too. When Sync shows a pen of width 15 as 11 and the box
  // moves, PenBuf.Width becomes 11 as well.
  connect(udWidth, &QSpinBox::valueChanged, this, [this](int v) {
    PenBuf.Width = v;
    pbPreview->update();
  });
  connect(bColor, &QPushButton::clicked, this, [this] {
    if (PickColor(PenBuf.Color)) pbPreview->update();
  });
}

// With no pen assigned, PenBuf is shown as it stands.
void TPenFrm::FormShow() {
  if (SenderPen) PenBuf = *SenderPen;
  Sync();
}

void TPenFrm::Sync() {
  cbVisible->setChecked(PenBuf.Style != psClear);
  // A style above 5 has no entry here and shows as the first one; PenBuf keeps it until the user
  // picks another.
  cobStyle->setCurrentIndex(PenBuf.Style <= 5 ? PenBuf.Style : 0);
  udWidth->setValue(ClampInt(1, PenBuf.Width, 11));
  pbPreview->update();
}

void TPenFrm::bOKClick() {
  if (SenderPen) *SenderPen = PenBuf;
}

QImage TPenFrm::Preview() const { return pbPreview->Picture(); }

// ---- TDlgAttr ------------------------------------------------------------------------

TDlgAttr::TDlgAttr(QWidget* parent) : QDialog(parent) {
  setObjectName("DlgAttr");
  setWindowTitle("Trace Properties");
  auto* top = new QGridLayout(this);

  auto* gTrace = new QGroupBox("Trace to Edit", this);
  auto* tl = new QVBoxLayout(gTrace);
  cobTraces = new QComboBox(gTrace);
  cobTraces->setObjectName("cobTraces");
  cbTraceVisi = Check(gTrace, "cbTraceVisi", "Visible");
  pbPreview = new TPreviewBox(gTrace);
  tl->addWidget(cobTraces);
  tl->addWidget(cbTraceVisi);
  tl->addWidget(pbPreview, 1);
  top->addWidget(gTrace, 0, 0);

  auto* gLine = new QGroupBox("Line", this);
  auto* ll = new QGridLayout(gLine);
  cbLineVisi = Check(gLine, "cbLineVisi", "Visible");
  bLineColor = Button(gLine, "bLineColor", "Color...");
  udLineW = UpDown(gLine, "udLineW", 1, 11);
  // The first five styles; whether the line shows at all is held apart, in LineVisible.
  cobLStyle = Styles(gLine, "cobLStyle", 5);
  ll->addWidget(cbLineVisi, 0, 0);
  ll->addWidget(bLineColor, 0, 1);
  ll->addWidget(new QLabel("Width:", gLine), 1, 0);
  ll->addWidget(udLineW, 1, 1);
  ll->addWidget(new QLabel("Style:", gLine), 2, 0);
  ll->addWidget(cobLStyle, 2, 1);
  top->addWidget(gLine, 1, 0);

  auto* gDots = new QGroupBox("Markers", this);
  auto* dl = new QGridLayout(gDots);
  cbDotsVisi = Check(gDots, "cbDotsVisi", "Visible");
  cbMoving = Check(gDots, "cbMoving", "Moving");
  cbPix = Check(gDots, "cbPix", "Pixels");
  dgTvarBodu = new TShapeGrid(gDots);
  udDotSize = UpDown(gDots, "udDotSize", 1, 11);
  udDLineW = UpDown(gDots, "udDLineW", 1, 5);
  udDLineW->setToolTip("Affects only: + x *");
  dl->addWidget(cbDotsVisi, 0, 0);
  dl->addWidget(cbMoving, 1, 0);
  dl->addWidget(cbPix, 2, 0);
  dl->addWidget(new QLabel("Form", gDots), 0, 1);
  dl->addWidget(dgTvarBodu, 1, 1, 2, 1);
  dl->addWidget(new QLabel("Size:", gDots), 3, 0);
  dl->addWidget(udDotSize, 3, 1);
  dl->addWidget(new QLabel("Line Width:", gDots), 4, 0);
  dl->addWidget(udDLineW, 4, 1);
  auto* gBorder = new QGroupBox("Border", gDots);
  auto* bl = new QGridLayout(gBorder);
  cbBorder = Check(gBorder, "cbBorder", "Visible");
  bBorderColor = Button(gBorder, "bBorderColor", "Color...");
  udBwidth = UpDown(gBorder, "udBwidth", 1, 5);
  bl->addWidget(cbBorder, 0, 0);
  bl->addWidget(bBorderColor, 0, 1);
  bl->addWidget(new QLabel("Width:", gBorder), 1, 0);
  bl->addWidget(udBwidth, 1, 1);
  dl->addWidget(gBorder, 5, 0, 1, 2);
  auto* gFill = new QGroupBox("Fill", gDots);
  auto* fl = new QHBoxLayout(gFill);
  cbTransp = Check(gFill, "cbTransp", "No Fill");
  bFillColor = Button(gFill, "bFillColor", "Color...");
  fl->addWidget(cbTransp);
  fl->addWidget(bFillColor);
  dl->addWidget(gFill, 6, 0, 1, 2);
  top->addWidget(gDots, 0, 1, 2, 1);

  auto* row = new QHBoxLayout();
  cbPersist = Check(this, "cbPersist", "Persist");
  cbClrGo = Check(this, "cbClrGo", "Clear and Go");
  row->addWidget(cbPersist);
  row->addWidget(cbClrGo);
  row->addStretch();
  QPushButton* ok = Button(this, "bOK", "&OK");
  QPushButton* cancel = Button(this, "bCancel", "&Cancel");
  QPushButton* help = Button(this, "bHelp", "&Help");
  ok->setDefault(true);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  top->addLayout(row, 2, 0, 1, 2);

  // Draws the selected trace from AtrBuf at paint time. A trace that is not visible leaves the box
  // empty, whatever its line and marker settings are.
  pbPreview->Draw = [this](TCanvas& c) {
    const TDrawAttrib& a = AtrBuf[static_cast<size_t>(SelTrace)];
    if (!a.Visible) return;
    if (a.LineVisible) HLine(c, a.LinePen);
    const int y = c.Height() / 2, w = c.Width();
    if (a.Dots.Visible || a.Dots.Moving) {
      // SetCanvForDots takes its pen and brush from a trace, so a temporary trace carries the
      // buffered attributes.
      TOneTrace t;
      t.SetAttr(a);
      TRaster::SetCanvForDots(c, t);
      // The moving marker appears once, at three quarters of the width. Fixed markers get two
      // more: in a box 200 wide they stand at 150, 100 and 50.
      TRaster::DotG(a.Dots.Tvar, a.Dots.Size(), w * 3 / 4, y, c);
      if (!a.Dots.Moving) {
        TRaster::DotG(a.Dots.Tvar, a.Dots.Size(), w / 2, y, c);
        TRaster::DotG(a.Dots.Tvar, a.Dots.Size(), w / 4, y, c);
      }
    }
    // Single pixels at the same three places in the line colour, drawn last so that they stay
    // visible on top of markers.
    if (a.Dots.Kakaj)
      for (int x : {w / 4, w / 2, w * 3 / 4}) c.SetPixel(x, y, a.LinePen.Color);
  };
  dgTvarBodu->OnCell = [this](int c, int r) { ShapeCellClicked(c, r); };

  connect(ok, &QPushButton::clicked, this, [this] {
    bOKClick();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(58, false); });
  // activated comes from the user alone, so setCurrentIndex in SelectTrace does not call back
  // here.
  connect(cobTraces, &QComboBox::activated, this, [this](int i) { SelectTrace(i); });
  // Wires a check box to a setter. toggled also fires when FillControls sets the box, and filling_
  // keeps that from counting as an edit.
  auto box = [this](QCheckBox* b, auto set) {
    connect(b, &QCheckBox::toggled, this, [this, set](bool on) {
      if (filling_) return;
      set(on);
      Changed();
    });
  };
  // Sel() is evaluated when the signal arrives, so the edit goes to the trace selected at that
  // moment.
  box(cbTraceVisi, [this](bool on) { Sel().Visible = on; });
  box(cbLineVisi, [this](bool on) { Sel().LineVisible = on; });
  box(cbDotsVisi, [this](bool on) { Sel().Dots.Visible = on; });
  box(cbMoving, [this](bool on) { Sel().Dots.Moving = on; });
  box(cbPix, [this](bool on) { Sel().Dots.Kakaj = on; });
  box(cbTransp, [this](bool on) { Sel().Dots.Fill.Style = on ? bsClear : bsSolid; });
  box(cbBorder, [this](bool on) { Sel().Dots.Border.Style = on ? psSolid : psClear; });
  // Persist and "Clear and Go" belong to the window, so they have one buffer each and do not
  // change with the selected trace.
  box(cbPersist, [this](bool on) { PersBuf = on; });
  box(cbClrGo, [this](bool on) { ClrGoBuf = on; });
  // The same guard for spin boxes. It also keeps a width the box had to limit for display from
  // reaching the buffer.
  auto spin = [this](QSpinBox* s, auto set) {
    connect(s, &QSpinBox::valueChanged, this, [this, set](int v) {
      if (filling_) return;
      set(v);
      Changed();
    });
  };
  spin(udLineW, [this](int v) { Sel().LinePen.Width = v; });
  spin(udDotSize, [this](int v) { Sel().Dots.SetSize(v); });
  spin(udDLineW, [this](int v) { Sel().Dots.LineWidth = v; });
  spin(udBwidth, [this](int v) { Sel().Dots.Border.Width = v; });
  connect(cobLStyle, &QComboBox::activated, this, [this](int i) {
    Sel().LinePen.Style = StyleOfIndex(i);
    Changed();
  });
  connect(bLineColor, &QPushButton::clicked, this, [this] {
    if (PickColor(Sel().LinePen.Color)) Changed();
  });
  connect(bBorderColor, &QPushButton::clicked, this, [this] {
    if (PickColor(Sel().Dots.Border.Color)) Changed();
  });
  connect(bFillColor, &QPushButton::clicked, this, [this] {
    if (!PickColor(Sel().Dots.Fill.Color)) return;
    filling_ = true;
    cbTransp->setChecked(Sel().Dots.Fill.Style == bsClear);
    filling_ = false;
    Changed();
  });
}

// Loads the buffers from the window; SenderForm must be set first. Calling it again drops edits
// not yet taken by OK.
void TDlgAttr::FormShow() {
  TDispl& d = *SenderForm->Dspl;
  TTraces& tr = d.TracesToDraw;
  // AtrBuf and Mena are indexed up to this count, so traces past kMaxTraces are neither listed nor
  // written back.
  Ntraces = std::min<int>(tr.Count(), kMaxTraces);
  cobTraces->clear();
  for (int i = 0; i < Ntraces; ++i) {
    AtrBuf[static_cast<size_t>(i)] = tr[i].Attr();
    Mena[static_cast<size_t>(i)] = tr[i].Title;
    cobTraces->addItem(ToQ(std::to_string(i + 1) + ":  " + tr[i].Title));
  }
  PersBuf = d.Grf->Persist;
  ClrGoBuf = SenderForm->ClearAndGo;
  SelectTrace(0);
}

void TDlgAttr::SelectTrace(int i) {
  // With three traces, index 5 becomes 2. With none, the upper bound is raised from -1 to 0, so
  // Sel() still indexes a valid slot.
  SelTrace = ClampInt(0, i, std::max(Ntraces - 1, 0));
  cobTraces->setCurrentIndex(SelTrace);
  FillControls();
}

void TDlgAttr::FillControls() {
  // Without the flag, setting a control would write its value back into the buffer: showing a
  // patterned fill would turn it into a solid one, and a line width of 0 would become 1.
  filling_ = true;
  const TDrawAttrib& a = Sel();
  cbTraceVisi->setChecked(a.Visible);
  cbLineVisi->setChecked(a.LineVisible);
  cbDotsVisi->setChecked(a.Dots.Visible);
  cbMoving->setChecked(a.Dots.Moving);
  cbPix->setChecked(a.Dots.Kakaj);
  cbTransp->setChecked(a.Dots.Fill.Style == bsClear);
  cbBorder->setChecked(a.Dots.Border.Style != psClear);
  // The list ends at index 4; a higher style shows as the first entry while the buffer keeps it.
  cobLStyle->setCurrentIndex(a.LinePen.Style <= 4 ? a.LinePen.Style : 0);
  udLineW->setValue(a.LinePen.Width);
  udDLineW->setValue(a.Dots.LineWidth);
  udDotSize->setValue(a.Dots.Size());
  udBwidth->setValue(a.Dots.Border.Width);
  cbPersist->setChecked(PersBuf);
  cbClrGo->setChecked(ClrGoBuf);
  filling_ = false;
  dgTvarBodu->Selected = a.Dots.Tvar;
  dgTvarBodu->update();
  pbPreview->update();
}

void TDlgAttr::Changed() { pbPreview->update(); }

void TDlgAttr::ShapeCellClicked(int c, int r) {
  const int shape = c + 4 * r;
  // Column 2 of row 2 is shape 10, the last one; column 3 gives 11 and is ignored.
  if (shape < 0 || shape > 10) return;
  Sel().Dots.Tvar = static_cast<TTvar>(shape);
  dgTvarBodu->Selected = shape;
  dgTvarBodu->update();
  Changed();
}

void TDlgAttr::bOKClick() {
  TDispl& d = *SenderForm->Dspl;
  SenderForm->SetPersist(PersBuf);
  d.Grf->Persist = PersBuf;
  SenderForm->SetClearAndGo(ClrGoBuf);
  TTraces& tr = d.TracesToDraw;
  // The count is taken again here, so a chart that has lost traces since FormShow is not indexed
  // past its end.
  for (int i = 0; i < std::min(Ntraces, tr.Count()); ++i) tr[i].SetAttr(AtrBuf[static_cast<size_t>(i)]);
}

QImage TDlgAttr::Preview() const { return pbPreview->Picture(); }

// Blocks until the dialog closes. On true the traces already carry the new looks, and the caller
// has to redraw.
bool TDlgAttr::TraceProperties(TGDisplForm& Frm) {
  AssignSenderForm(&Frm);
  FormShow();
  return exec() == Accepted;
}

bool TDlgAttr::EditPen(const std::string& Caption, TPen& Pen) {
  // The dialog lives for this call alone. On OK it has written to Pen before exec() returns; on
  // Cancel Pen is unchanged.
  TPenFrm dlg(this);
  if (!Caption.empty()) dlg.setWindowTitle(ToQ(Caption));
  dlg.AssignSenderPen(&Pen);
  dlg.FormShow();
  return dlg.exec() == QDialog::Accepted;
}
