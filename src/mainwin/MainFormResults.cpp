// The main form's File-menu commands that put measured data out: the
// results file of the last sweep, pictures of the main window or of the
// active chart (file or clipboard), and the View items of the result
// windows and the data log.

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>
#include <filesystem>

#include "device/ResultsFile.h"
#include "device/Sweeps.h"
#include "device/UnitSession.h"
#include "mainwin/BuildDiffs.h"
#include "mainwin/MainForm.h"
#include "platform/WindowPlacement.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/PictureFile.h"
#include "platform/QtText.h"

namespace {

constexpr const char* kTxtFilter = "Text file (*.txt)|*.txt|Any file (*.*)|*.*";
constexpr const char* kPicFilter =
    "Bitmap file (*.bmp)|*.bmp|GIF file (*.gif)|*.gif|JPEG file (*.jpg)|*.jpg";
const char* const kPicExt[] = {"bmp", "gif", "jpg"};
const char* const kPicName[] = {"BMP", "GIF", "JPEG"};

void CannotOpen(const std::string& path) {
  MessageBoxText("File \"" + path + "\" cannot be opened", "", MsgKind::Error, mbOK);
}

// Path in Dir (the user folder when Path has none) with Path's file name.
std::string InFolderOr(const std::string& Path, const std::string& Dir) {
  const std::filesystem::path p(Path);
  if (p.has_parent_path()) return Path;
  return Dir + p.filename().string();
}

}  // namespace

void TForm1::CreateResultItems() {
  QMenu* file = findChild<QMenu*>("miFile");
  if (!file) return;
  QAction* first = file->actions().value(0);
  auto item = [&](QMenu* menu, const char* name, const char* caption, QAction* before) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(name);
    menu->insertAction(before, a);
    return a;
  };
  QAction* save = item(file, "miSaveRes", "Save &Results", first);
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(save, &QAction::triggered, this, [this] { SaveAsTxt(); });
  connect(item(file, "SavePic", "Save &Picture...", first), &QAction::triggered, this,
          [this] { SavePicClick(); });
  QAction* clip = item(file, "PicToClipb", "Picture to &Clipboard", first);
  clip->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(clip, &QAction::triggered, this, [this] { PicToClipbClick(); });
  QAction* paste = item(file, "PastePic", "P&aste Picture", first);
  paste->setVisible(false);
  connect(paste, &QAction::triggered, this, [this] { PastePicClick(); });

  auto sub = [&](const char* name, const char* caption) {
    auto* m = new QMenu(QString::fromUtf8(caption), this);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    file->insertMenu(first, m);
    return m;
  };
  QMenu* type = sub("miPicType", "Picture type");
  const char* typeItems[] = {"TypBMP", "TypGIF", "TypJPEG"};
  for (int t = 0; t < 3; ++t) {
    QAction* a = type->addAction(kPicName[t]);
    a->setObjectName(typeItems[t]);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, t] { PicTyp = static_cast<uint8_t>(t); });
  }
  QMenu* area = sub("miPicArea", "Picture Area");
  const std::pair<const char*, const char*> areaItems[] = {{"miAreaMain", "Main"},
                                                          {"miAreaChart", "Chart"}};
  for (int t = 0; t < 2; ++t) {
    QAction* a = area->addAction(areaItems[t].second);
    a->setObjectName(areaItems[t].first);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, t] { PicArea = static_cast<uint8_t>(t); });
  }
  QMenu* sep = sub("miSeparator", "Separator (Point)");
  const std::pair<const char*, const char*> sepItems[] = {{"miPointSepar", "Point"},
                                                         {"miCommaSepar", "Comma"}};
  for (int t = 0; t < 2; ++t) {
    QAction* a = sep->addAction(sepItems[t].second);
    a->setObjectName(sepItems[t].first);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, t] { SeparForTxtSave = t == 0 ? '.' : ','; });
  }
  connect(sep, &QMenu::aboutToShow, this, [this] {
    Action("miPointSepar")->setChecked(SeparForTxtSave != ',');
    Action("miCommaSepar")->setChecked(SeparForTxtSave == ',');
  });
  file->insertSeparator(first);
  connect(file, &QMenu::aboutToShow, this, [this] { File1Click(); });

  if (QToolBar* tb = ToolBar("ToolBar1")) {
    auto button = [&](const char* name, const char* caption, const char* hint) {
      QAction* a = tb->addAction(caption);
      a->setObjectName(name);
      a->setToolTip(hint);
      return a;
    };
    connect(button("sbSaveRes", "Save", "Save results"), &QAction::triggered, this,
            [this] { SaveAsTxt(); });
    connect(button("sbSavePic", "Picture", "Save picture"), &QAction::triggered, this,
            [this] { SavePicClick(); });
  }

  if (QMenu* view = findChild<QMenu*>("View2")) {
    const std::pair<const char*, const char*> windows[] = {
        {"miResMaxi", "Results &Maxi"}, {"miResMini", "&Results (Mini)"}, {"miLogWin", "&Logging Window"}};
    for (const auto& [name, caption] : windows) {
      QAction* a = view->addAction(QString::fromUtf8(caption));
      a->setObjectName(name);
      a->setCheckable(true);
      connect(a, &QAction::triggered, this, [this, n = std::string(name)] { ShowResultWindow(n); });
    }
    connect(view, &QMenu::aboutToShow, this, [this] {
      for (auto [name, id] : {std::pair{"miResMaxi", TFormId::RvResForm},
                              {"miResMini", TFormId::RvSmallFrm}, {"miLogWin", TFormId::LogForm}}) {
        QWidget* w = Forms().Get(id);
        if (QAction* a = Action(name)) a->setChecked(w && w->isVisible());
      }
    });
  }
}

void TForm1::File1Click() {
  const int t = PicTyp <= 2 ? PicTyp : 2;
  if (QAction* a = Action("miPicType")) a->setText(QString("Picture type  (") + kPicName[t] + ")");
  if (QAction* a = Action("miPicArea"))
    a->setText(QString("Picture Area  (") + (PicArea == 1 ? "Chart" : "Main") + ")");
  const char* typeItems[] = {"TypBMP", "TypGIF", "TypJPEG"};
  for (int i = 0; i < 3; ++i)
    if (QAction* a = Action(typeItems[i])) a->setChecked(i == t);
  if (QAction* a = Action("miAreaMain")) a->setChecked(PicArea != 1);
  if (QAction* a = Action("miAreaChart")) a->setChecked(PicArea == 1);
  if (QAction* a = Action("miSeparator"))
    a->setText(SeparForTxtSave == ',' ? "Separator (Comma)" : "Separator (Point)");
}

void TForm1::ShowResultWindow(const std::string& Item) {
  const TFormId id = Item == "miResMaxi"   ? TFormId::RvResForm
                     : Item == "miResMini" ? TFormId::RvSmallFrm
                                           : TFormId::LogForm;
  ToggleWindow(Forms().Create(id), false);
}

bool TForm1::SaveAsTxt() {
  if (NoOpInThisBuild("SaveAsTxt")) return false;
  TRzWin& rz = Session().Rz;
  if (rz.LastSwp().Count() <= 0) {
    MessageBoxText("No measured data available", "", MsgKind::Error, mbOK);
    return false;
  }
  std::string path = InFolderOr(SaveAsTxtPath.empty() ? "1.txt" : SaveAsTxtPath, UserDir);
  if (!Dialogs().SaveFile("Save as TXT", kTxtFilter, "txt", path)) return false;
  const std::string previous = SaveAsTxtPath;
  SaveAsTxtPath = path;

  InputRequest req{"Enter Comment", "Comment :", TxtFilCmnt};
  std::string comment = TxtFilCmnt;
  if (Dialogs().Input(req, comment) == mrOk) TxtFilCmnt = comment;

  TResultsFileParts parts;
  parts.Comment = TxtFilCmnt;
  parts.Sep = SeparForTxtSave == ',' ? ',' : '.';
  parts.SaveTime = NowAsDateTime();
  parts.SavedText = FileDateTimeText(parts.SaveTime);
  const QAction* sampl = Action("sbSampl");
  if (rz.VarPar.Waveform != 0 && sampl && sampl->isChecked()) parts.PreTrigger = n_pretrg;
  const std::string text = ResultsFileText(rz, rz.LastSwp(), parts);
  if (!WriteFileAtomically(path, text)) {
    CannotOpen(path);
    SaveAsTxtPath = previous;
    return false;
  }
  return true;
}

QWidget* TForm1::ActiveDisplay() const {
  QMdiSubWindow* sub = MdiArea_->activeSubWindow();
  if (!sub || !dynamic_cast<IDisplayWindow*>(sub->widget())) return nullptr;
  return sub->widget();
}

QImage TForm1::PictureOfArea() {
  repaint();
  if (PicArea == 1) {
    QWidget* d = ActiveDisplay();
    if (!d) return {};
    QWidget* chart = d->findChild<QWidget*>("pnlClient");
    QWidget* src = chart ? chart : d;
    const QImage img = src->grab().toImage();
    return img.copy(0, 0, std::max(img.width() - 1, 1), std::max(img.height() - 1, 1));
  }
  return centralWidget()->grab().toImage();
}

bool TForm1::BmpToFileOrClipb(bool ToFile) {
  if (!ActiveDisplay()) return false;
  const QImage img = ToPalette16(PictureOfArea());
  if (img.isNull()) return false;
  if (!ToFile) {
    auto* mime = new QMimeData();
    mime->setImageData(img);
    if (PicTyp == 2) {
      const std::string jpeg = EncodeJpeg(img);
      mime->setData("image/jpeg", QByteArray(jpeg.data(), static_cast<qsizetype>(jpeg.size())));
    }
    QApplication::clipboard()->setMimeData(mime);
    return true;
  }
  const int t = PicTyp <= 2 ? PicTyp : 2;
  std::string path = InFolderOr(LastPicture_[static_cast<size_t>(t)], UserDir);
  if (!Dialogs().SaveFile("Save Picture", kPicFilter, kPicExt[t], path)) return false;
  // The extension decides the type; another one takes the chosen type and its
  // extension.
  std::filesystem::path p(path);
  const std::string ext = p.extension().string();
  int type = t;
  if (ext == ".bmp") type = 0;
  else if (ext == ".gif") type = 1;
  else if (ext == ".jpg") type = 2;
  else path = p.replace_extension(kPicExt[type]).string();
  std::string why;
  if (!SavePicture(path, static_cast<TPicType>(type), img, &why)) {
    CannotOpen(path);
    return false;
  }
  PicTyp = static_cast<uint8_t>(type);
  LastPicture_[static_cast<size_t>(type)] = path;
  return true;
}

void TForm1::SavePicClick() { BmpToFileOrClipb(true); }
void TForm1::PicToClipbClick() { BmpToFileOrClipb(false); }

void TForm1::PastePicClick() {
  if (QWidget* d = ActiveDisplay()) dynamic_cast<IDisplayWindow*>(d)->ClipbToBmp();
}
