/*
 * Shows local help pages in one reusable QTextBrowser window. ShowHelpPage checks the file, keeps
 * or remakes the window so that its parent is the active modal dialog, then loads the page. The
 * QPointer in Viewer() turns null when Qt deletes the window, which is how both functions know
 * that it has closed.
 */
#include "platform/HelpViewer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

namespace {
QPointer<QTextBrowser>& Viewer() {
  static QPointer<QTextBrowser> viewer;
  return viewer;
}

// Over a modal dialog the window belongs to it, so that it takes input while
// the dialog is open (and closes with it).
QTextBrowser* MakeViewer(QWidget* owner) {
  auto* v = new QTextBrowser(owner);
  v->setWindowFlag(Qt::Window);
  v->setObjectName("HelpViewer");
  v->setAttribute(Qt::WA_DeleteOnClose);
  v->setOpenExternalLinks(true);
  v->resize(640, 480);
  QObject::connect(v, &QTextBrowser::sourceChanged, v, [v] {
    const QString title = v->documentTitle();
    v->setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
  });
  QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), v), &QShortcut::activated, v,
                   &QWidget::close);
  return v;
}
}  // namespace

bool ShowHelpPage(const std::string& path) {
  const QFileInfo page(QFile::decodeName(QByteArray::fromStdString(path)));
  if (!page.isFile() || !page.isReadable()) return false;
  QPointer<QTextBrowser>& v = Viewer();
  QWidget* owner = QApplication::activeModalWidget();
  // A modal dialog blocks windows that are not its children, so a viewer with another parent is
  // deleted; that nulls v and the next line makes a new one.
  if (v && v->parentWidget() != owner) delete v.data();
  if (!v) v = MakeViewer(owner);
  v->setSource(QUrl::fromLocalFile(page.absoluteFilePath()));
  v->show();
  v->raise();
  v->activateWindow();
  return true;
}

QWidget* HelpPageWindow() { return Viewer().data(); }
