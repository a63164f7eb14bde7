#include "ui/main_window.h"

#include <unistd.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include "ui/app_info.h"
#include "ui/artwork.h"
#include "ui/dialogs.h"
#include "ui/drop_target.h"
#include "ui/frames_page.h"
#include "ui/join_list.h"
#include "ui/join_page.h"
#include "ui/log_window.h"
#include "ui/noise_page.h"
#include "ui/path_field.h"
#include "ui/paths.h"
#include "ui/plugin_hold.h"
#include "ui/progress_panel.h"
#include "ui/record_page.h"
#include "ui/reduce_page.h"
#include "ui/texts.h"
#include "ui/tool_run.h"
#include "ui/watermark_page.h"
#include "ui/widgets.h"

namespace zun {

const char* const kWindowTitle =
    "Zun Video Tools - Dev #1 (It works, but it is not complete yet! Funciona, mas não está "
    "pronto ainda!)";
const char* const kStatusWarning =
    " Please DO NOT CLOSE this window! Press Q in the black screen to cancel.";

namespace {

// The window's texts were laid out for a compact interface font: at the
// default desktop font (see kDesignDesktopFontPixels) the window writes 11
// pixels, and with a larger desktop font the whole design grows with it.
constexpr int kDesignFontPixels = 11;

QFont WindowFont(double scale) {
  QFont font = QApplication::font();
  const double pixels = std::min<double>(DesktopFontPixels(), kDesignFontPixels) * scale;
  font.setPixelSize(qRound(pixels));
  return font;
}

// Room for a window manager's frame before the real one is known.
QMargins EstimatedFrame(const QWidget* window) {
  const int border = 4;
  const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border;
  return {border, title, border, border};
}

}  // namespace

TfrmZunVDT::TfrmZunVDT(StartupValues values, QWidget* parent)
    : QMainWindow(parent),
      TempDir(std::move(values.tempDir)),
      FfmpegPath(std::move(values.tools.ffmpeg)),
      SoxPath(std::move(values.tools.sox)),
      FfprobePath(std::move(values.tools.ffprobe)),
      ProbeHelperPath(std::move(values.tools.probe)) {
  setObjectName(QStringLiteral("frmZunVDT"));
  setWindowTitle(QStringLiteral("Zun VDT"));
  setWindowIcon(BuiltInWindowIcon());
  HoldPluginsUntilFirstFrame(this);
  const double scale = DesktopDesignScale();
  setFont(WindowFont(scale));
  BuildWindow();

  timerLimpaStatus = new QTimer(this);
  timerLimpaStatus->setObjectName(QStringLiteral("timerLimpaStatus"));
  timerLimpaStatus->setInterval(7);

  meninho = new QMenu(this);
  meninho->setObjectName(QStringLiteral("meninho"));
  ativarExperimental = meninho->addAction(QStringLiteral("Enable experimental features"));
  ativarExperimental->setObjectName(QStringLiteral("ativarExperimental"));
  MenuItem1 = meninho->addAction(QStringLiteral("Open temporary directory..."));
  MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
  toolLogAction = meninho->addAction(QStringLiteral("Show tool log..."));
  toolLogAction->setObjectName(QStringLiteral("toolLogAction"));

  progress_ = new ProgressPanel(status);
  connect(progress_->cancelButton(), &QPushButton::clicked, this, &TfrmZunVDT::RequestCancel);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    if (jobRunning_) RequestCancel();
  });

  workDirId_ = AdoptWorkDir(TempDir);
  ConnectHandlers();
  FinishDesign(scale);
  Image1->parentWidget()->installEventFilter(this);  // keeps the bottom labels in place
  installEventFilter(this);                          // the frame, once activated
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    PlaceOnScreen(screen->availableGeometry());
  else
    resize(Scaled(this, kClientWidth), Scaled(this, kClientHeight));
  FormCreate();
}

void TfrmZunVDT::PlaceOnScreen(const QRect& available) {
  const bool framed = frameGeometry().size() != size();
  const QMargins frame = framed ? QMargins(geometry().left() - frameGeometry().left(),
                                           geometry().top() - frameGeometry().top(),
                                           frameGeometry().right() - geometry().right(),
                                           frameGeometry().bottom() - geometry().bottom())
                                : EstimatedFrame(this);
  // The design's size, or all the room there is: the page area then scrolls.
  const QSize design(Scaled(this, kClientWidth), Scaled(this, kClientHeight));
  const QSize size = design.boundedTo(available.size().shrunkBy(frame));
  setMinimumSize(size);
  resize(size);
  QRect outer(QPoint(), size.grownBy(frame));
  outer.moveCenter(available.center());
  outer.moveTopLeft(
      QPoint(std::max(outer.left(), available.left()), std::max(outer.top(), available.top())));
  move(outer.topLeft());
}

void TfrmZunVDT::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The window manager frames the window a moment after it is mapped, without
  // moving it (the position is the frame's); it is looked for until then.
  if (!frameChecked_)
    for (int ms : {0, 100, 300, 1000}) QTimer::singleShot(ms, this, &TfrmZunVDT::FitFrameOnScreen);
}

void TfrmZunVDT::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  FitFrameOnScreen();
}

void TfrmZunVDT::FitFrameOnScreen() {
  // The frame was only estimated when the window was placed.
  if (frameChecked_ || !isVisible() || frameGeometry().size() == size()) return;
  frameChecked_ = true;
  if (const QScreen* screen = this->screen()) PlaceOnScreen(screen->availableGeometry());
}

TfrmZunVDT::~TfrmZunVDT() {
  // The pages go before the controls they handle: a control that loses the
  // focus as it is destroyed must reach no page, and a preview's files are
  // gone before the work directory is removed.
  const auto drop = [](auto*& page) {
    delete page;
    page = nullptr;
  };
  drop(recordPage);
  drop(reducePage);
  drop(framesPage);
  drop(noisePage);
  drop(joinPage);
  drop(watermarkPage);
  FormDestroy();
}

void TfrmZunVDT::FormCreate() {
  statusText_->setText(QStringLiteral("Using temp dir: ") + QFile::decodeName(TempDir.c_str()));
  labelQualidade->setText(QString::number(qualidade->value()));
  abas->setCurrentIndex(0);
  const QString title = QString::fromUtf8(kWindowTitle);
  setWindowTitle(title);
  // The plain name, not the title: dialogs and task bars show it. No display
  // name is set, as Qt would append it to every caption, the title's included.
  QApplication::setApplicationName(QString::fromLatin1(kAppName));
  QApplication::setApplicationVersion(QString::fromLatin1(kAppVersion));
  QApplication::setOrganizationName(QString::fromLatin1(kOrganization));
  QApplication::setOrganizationDomain(QString::fromLatin1(kOrganizationDomain));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
  QApplication::setWindowIcon(windowIcon());
}

void TfrmZunVDT::FormDestroy() {
  // Only an empty directory goes; work files a job kept stay with it.
  ::rmdir(TempDir.c_str());
}

void TfrmZunVDT::ConnectHandlers() {
  auto click = [this](QPushButton* button, void (TfrmZunVDT::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Guarded([=, this] { (this->*handler)(); }); });
  };
  click(Button1, &TfrmZunVDT::Button1Click);
  click(Button2, &TfrmZunVDT::Button2Click);
  click(Button3, &TfrmZunVDT::Button3Click);
  click(Button7, &TfrmZunVDT::Button7Click);
  click(Button8, &TfrmZunVDT::Button8Click);
  click(Button9, &TfrmZunVDT::Button9Click);
  click(btWatermarka, &TfrmZunVDT::btWatermarkaClick);
  click(Button21, &TfrmZunVDT::Button21Click);
  click(Button22, &TfrmZunVDT::Button22Click);
  click(Button23, &TfrmZunVDT::Button23Click);
  click(Button10, &TfrmZunVDT::Button10Click);
  click(Button11, &TfrmZunVDT::Button11Click);
  click(Button12, &TfrmZunVDT::Button12Click);
  click(Button13, &TfrmZunVDT::Button13Click);
  click(Button14, &TfrmZunVDT::Button14Click);
  click(Button15, &TfrmZunVDT::Button15Click);
  click(Button24, &TfrmZunVDT::Button24Click);
  click(Button25, &TfrmZunVDT::Button25Click);
  click(Button26, &TfrmZunVDT::Button26Click);
  connect(ativarExperimental, &QAction::triggered, this,
          [this] { Guarded([this] { ativarExperimentalClick(); }); });
  connect(toolLogAction, &QAction::triggered, this, [this] { ShowToolLog(); });
  connect(MenuItem1, &QAction::triggered, this, [this] { Guarded([this] { MenuItem1Click(); }); });
  connect(qualidade, &QSlider::valueChanged, this, [this] { qualidadeChange(); });
  connect(txtResolution, &QComboBox::currentTextChanged, this, [this] { txtResolutionChange(); });
  for (QWidget* watched :
       {static_cast<QWidget*>(Image1), static_cast<QWidget*>(GroupBox1), abaJoin})
    watched->installEventFilter(this);
  connect(abas, &QTabWidget::currentChanged, this, [this] { abasChange(); });
  connect(timerLimpaStatus, &QTimer::timeout, this, [this] { timerLimpaStatusTimer(); });
}

void TfrmZunVDT::Guarded(const std::function<void()>& handler) {
  ++handlerDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{handlerDepth_};
  if (handlerDepth_ > 1) {
    handler();  // raised from another handler: its error stops that one too
    return;
  }
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorDialog(error);
  }
}

void TfrmZunVDT::ShowErrorDialog(const std::exception& error) {
  const QString text =
      QString::fromUtf8(error.what()) + QStringLiteral(
                                            ".\n\nPress OK to ignore and risk data corruption.\n"
                                            "Press Cancel to kill the program.");
  const auto answer = ShowMessage(this, QMessageBox::Critical, QApplication::applicationName(),
                                  text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
  // A quit signal closes the box too; that asks for a clean end, not a kill.
  if (answer == QMessageBox::Cancel && !quitting_) {
    FormDestroy();
    ::_exit(1);
  }
}

void TfrmZunVDT::CloseWithoutAsking() {
  quitting_ = true;
  // Each open dialog of ours takes its safe answer (No, Cancel); the code
  // that opened it then goes on, and the window closes once it has returned.
  if (CloseOpenDialogs()) {
    QTimer::singleShot(0, this, [this] { CloseWithoutAsking(); });
    return;
  }
  if (!jobRunning_) {
    close();
    return;
  }
  StopJobAndClose();
}

void TfrmZunVDT::StopJobAndClose() {
  closeAfterJob_ = true;
  RequestCancel();
}

void TfrmZunVDT::RequestCancel() {
  if (!jobRunning_) return;
  cancelRequested_ = true;
  if (currentRun_) currentRun_->Cancel();
}

void TfrmZunVDT::ShowToolLog() {
  if (!logWindow_) logWindow_ = new LogWindow(this);
  logWindow_->SetText(QString::fromUtf8(log_.Text()));
  logWindow_->show();
  logWindow_->raise();
  logWindow_->activateWindow();
}

void TfrmZunVDT::closeEvent(QCloseEvent* event) {
  // A recording is stopped, not cancelled: it is kept.
  if (recordPage && recordPage->HandleClose(event)) return;
  if (!jobRunning_) {
    event->accept();
    return;
  }
  event->ignore();
  if (closeAfterJob_) return;  // already stopping
  const auto answer =
      ShowMessage(this, QMessageBox::Question, QApplication::applicationName(),
                  QStringLiteral("A job is still running. Stop it and close the window?"),
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes || !jobRunning_) {
    if (!jobRunning_ && answer == QMessageBox::Yes) QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  StopJobAndClose();
}

bool TfrmZunVDT::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == Image1->parentWidget()) {
    PlaceBottomLabels();
  } else if (event->type() == QEvent::WindowActivate && watched == this) {
    FitFrameOnScreen();
  } else if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == Image1) Image1Click();
    if (watched == GroupBox1) GroupBox1Click();
  } else if (event->type() == QEvent::ContextMenu && watched == abaJoin) {
    abaJoinContextPopup();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfrmZunVDT::contextMenuEvent(QContextMenuEvent* event) {
  meninho->popup(event->globalPos());
  event->accept();
}

void TfrmZunVDT::PlaceBottomLabels() {
  // The banner follows the width; the two bottom labels keep their distance
  // to the bottom edge (and the right one to the right edge).
  const QWidget* client = Image1->parentWidget();
  Image1->resize(client->width(), Image1->height());
  const int bottom =
      client->height() - Scaled(this, kClientHeight - kStatusHeight - 559 - kNoiseToolsHeight);
  Label2->move(Label2->x(), bottom);
  Label14->move(client->width() - Scaled(this, kClientWidth - 472 - 496) - Label14->width(),
                bottom);
}

QFileDialog* TfrmZunVDT::MakeFileDialog(const char* name, bool save, bool multiple) {
  auto* dialog = new QFileDialog(this);
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setViewMode(QFileDialog::Detail);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(save       ? QFileDialog::AnyFile
                      : multiple ? QFileDialog::ExistingFiles
                                 : QFileDialog::ExistingFile);
  return dialog;
}

bool TfrmZunVDT::ChooseImage(QLineEdit* field) {
  janOpenIMG()->setNameFilters(
      {QStringLiteral("PNG images (*.png)"), QStringLiteral("All files (*)")});
  QStringList files;
  if (!ExecFileDialog(janOpenIMG(), &files)) return false;
  field->setText(files.first());
  return true;
}

void TfrmZunVDT::ChooseDestination(QLineEdit* field) {
  QStringList files;
  if (!ExecFileDialog(janSave(), &files)) return;
  field->setText(files.first());
  RememberConfirmed(ToPath(files.first()));
}

QFileDialog* TfrmZunVDT::janOpen() {
  if (!janOpen_) janOpen_ = MakeFileDialog("janOpen", false, false);
  return janOpen_;
}

QFileDialog* TfrmZunVDT::janSave() {
  if (!janSave_) janSave_ = MakeFileDialog("janSave", true, false);
  return janSave_;
}

QFileDialog* TfrmZunVDT::janOpenIMG() {
  if (!janOpenIMG_) janOpenIMG_ = MakeFileDialog("janOpenIMG", false, false);
  return janOpenIMG_;
}

QFileDialog* TfrmZunVDT::openMulti() {
  if (!openMulti_) openMulti_ = MakeFileDialog("openMulti", false, true);
  return openMulti_;
}

}  // namespace zun
