// The window on desktops of every kind: placed whole within the screen's available area, never
// smaller than its design unless the screen is, scrolling where the screen is smaller; and
// scaled as a whole with the desktop font, with nothing overlapping on any page.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

#include "support/screens.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/texts.h"
#include "ui/paths.h"

using zun::TfrmZunVDT;

namespace {

QScreen* ScreenNamed(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == name) return screen;
  return nullptr;
}

// The desktop's font for the life of a window: what the platform theme hands over.
class DesktopFont {
 public:
  explicit DesktopFont(double points) : saved_(QApplication::font()) {
    QFont font = saved_;
    font.setPointSizeF(points);
    QApplication::setFont(font);
  }
  ~DesktopFont() { QApplication::setFont(saved_); }

 private:
  QFont saved_;
};

struct Session {
  QTemporaryDir dir;
  std::unique_ptr<TfrmZunVDT> window{
      new TfrmZunVDT(zun::StartupValues{zun::ToPath(dir.path()), zun::ToolPaths{}})};
};

int Scaled(double scale, int length) { return static_cast<int>(std::lround(length * scale)); }

void ShowAndWait(QWidget& window) {
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();  // the frame is checked once the window is up
}

QScrollArea* PageArea(TfrmZunVDT& window) {
  return qobject_cast<QScrollArea*>(window.centralWidget());
}

// The controls a user sees side by side in one container: what must not overlap.
QList<QWidget*> Controls(QWidget* container) {
  QList<QWidget*> controls;
  for (QObject* child : container->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isWindow() || widget->isHidden()) continue;
    controls << widget;
  }
  return controls;
}

// Where a control draws: a check box's box and text are centred in its height, which the
// design sometimes gives more room than they take (the box above the resolution reaches 2
// pixels into it).
QRect Drawn(const QWidget* control) {
  QRect rect = control->geometry();
  if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
    const int height = std::min(rect.height(), control->sizeHint().height());
    rect.setTop(rect.top() + (rect.height() - height) / 2);
    rect.setHeight(height);
  }
  return rect;
}

}  // namespace

class TestWindowFit : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    zun::DialogSeam::Enable();
    QVERIFY2(ScreenNamed(QStringLiteral("small")), "the tests' screens are not set up");
  }

  void Placement_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("scrolls");
    // 1600 x 1000 at 1x: the design fits.
    QTest::newRow("desktop") << "desktop" << 9.0 << false;
    // What 1600 x 1000 is at 2x: the window keeps to the screen and its pages scroll.
    QTest::newRow("small screen") << "small" << 9.0 << true;
    // A 16 point desktop font makes the design larger than even the desktop screen.
    QTest::newRow("large font") << "desktop" << 16.0 << true;
  }

  void Placement() {
    QFETCH(QString, screen);
    QFETCH(double, points);
    QFETCH(bool, scrolls);
    DesktopFont font(points);
    Session session;
    TfrmZunVDT& window = *session.window;
    const QRect available = ScreenNamed(screen)->availableGeometry();
    window.PlaceOnScreen(available);
    ShowAndWait(window);

    const QRect frame = window.frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())));
    const QPoint offset = frame.center() - available.center();
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

    const double scale = points * 96.0 / 72.0 / 12.0 > 1 ? points * 96.0 / 72.0 / 12.0 : 1.0;
    const QSize design(Scaled(scale, 985), Scaled(scale, zun::kClientHeight));
    QCOMPARE(window.minimumSize(), window.size());
    QCOMPARE(window.size() == design, !scrolls);
    // The pages keep their design size: where there is no room, they scroll.
    QWidget* client = PageArea(window)->widget();
    QCOMPARE(client->size().expandedTo(client->minimumSize()), client->size());
    QCOMPARE(client->minimumSize(), QSize(Scaled(scale, 985), Scaled(scale, 594 + zun::kNoiseToolsHeight)));
    QCOMPARE(PageArea(window)->horizontalScrollBar()->maximum() > 0 ||
                 PageArea(window)->verticalScrollBar()->maximum() > 0,
             scrolls);
  }

  void WholeDesignScales_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("scale");
    QTest::newRow("default desktop font") << 9.0 << 1.0;
    QTest::newRow("smaller font keeps the design") << 7.0 << 1.0;
    QTest::newRow("12 point") << 12.0 << 16.0 / 12.0;
    QTest::newRow("16 point") << 16.0 << 16.0 * 96.0 / 72.0 / 12.0;
  }

  void WholeDesignScales() {
    QFETCH(double, points);
    QFETCH(double, scale);
    DesktopFont font(points);
    Session session;
    TfrmZunVDT& window = *session.window;

    // Positions and sizes, as a change of DPI scales them.
    QCOMPARE(window.abas->geometry(),
             QRect(Scaled(scale, 16), Scaled(scale, 96), Scaled(scale, 736) - Scaled(scale, 16),
                   Scaled(scale, 544 + zun::kNoiseToolsHeight) - Scaled(scale, 96)));
    QCOMPARE(window.GroupBox1->geometry(),
             QRect(Scaled(scale, 744), Scaled(scale, 112), Scaled(scale, 968) - Scaled(scale, 744),
                   Scaled(scale, 496) - Scaled(scale, 112)));
    QCOMPARE(window.Button14->size(),
             QSize(Scaled(scale, 696) - Scaled(scale, 536), Scaled(scale, 41) - Scaled(scale, 16)));
    QCOMPARE(window.status->height(), Scaled(scale, 19));
    QCOMPARE(window.Image1->height(), Scaled(scale, 90));
    QCOMPARE(window.Image1->pixmap().size(), QSize(Scaled(scale, 984), Scaled(scale, 90)));
    // Fonts: the window's compact 11 pixels, the design's own sizes, all alike.
    const int windowPixels = points < 9 ? window.font().pixelSize() : Scaled(scale, 11);
    QCOMPARE(window.font().pixelSize(), windowPixels);
    QCOMPARE(window.Label4->font().pixelSize(), Scaled(scale, 13));
    QCOMPARE(window.btWatermarka->font().pixelSize(), windowPixels);
    QCOMPARE(window.Label18->font().pixelSize(), windowPixels);
    window.abas->setCurrentWidget(window.abaNews);
    ShowAndWait(window);
    QCOMPARE(window.Memo4->font().pixelSize(), Scaled(scale, 21));
  }

  void NothingOverlaps_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("page");
    for (double points : {9.0, 16.0}) {
      for (int page = 0; page < 3; ++page)
        QTest::addRow("%g pt, page %d", points, page + 1) << points << page;
    }
  }

  void NothingOverlaps() {
    QFETCH(double, points);
    QFETCH(int, page);
    DesktopFont font(points);
    Session session;
    TfrmZunVDT& window = *session.window;
    window.abas->setCurrentIndex(page);
    ShowAndWait(window);
    QWidget* client = PageArea(window)->widget();
    const auto groupContents =
        window.GroupBox1->findChild<QWidget*>(QStringLiteral("GroupBox1Client"));
    for (QWidget* container : {client, window.abas->widget(page), groupContents}) {
      const QList<QWidget*> controls = Controls(container);
      for (qsizetype i = 0; i < controls.size(); ++i) {
        // A label's text must end within the window, not past its edge.
        QVERIFY2(controls[i]->geometry().right() < container->width(),
                 qPrintable(controls[i]->objectName()));
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
          QVERIFY2(!Drawn(controls[i]).intersects(Drawn(controls[j])),
                   qPrintable(controls[i]->objectName() + QStringLiteral(" and ") +
                              controls[j]->objectName()));
        }
      }
    }
  }
};

ZUN_TEST_MAIN_WITH_SCREENS(TestWindowFit)
#include "test_window_fit.moc"
