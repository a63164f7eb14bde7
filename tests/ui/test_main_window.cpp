// The main window as the user first meets it: its pages, every control's text and start value,
// the Common options defaults, the context menu, what resizing keeps, and "Reset all settings".

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "support/screens.h"
#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/paths.h"
#include "ui/widgets.h"

using zun::TfrmZunVDT;
using WindowAction = std::function<void(TfrmZunVDT&)>;
// Lets a std::function be a QTest data column, so InertActions can fetch an action per row.
Q_DECLARE_METATYPE(WindowAction)

namespace {

// The window title as the tests expect it. StartUpState also shows that the application name is
// shorter than this.
const QString kTitle = QString::fromUtf8(
    "Zun Video Tools - Dev #1 (It works, but it is not complete yet! Funciona, mas não está "
    "pronto ainda!)");
// Used by both watermark fields' captions: the watermark page's and the join page's.
const QString kWatermarkCaption = QStringLiteral(
    "Watermark to add: (please use an alpha PNG with the same dimensions of the video file)");

// A function-level static that gathers every URL the window asks the desktop to open; init empties
// it.
QList<QUrl>& OpenedUrls() {
  static QList<QUrl> urls;
  return urls;
}

// A window over its own work directory, as start-up hands it over.
struct Session {
  // Members are built in the order they are declared, so dir exists before tempDir reads its path,
  // and tempDir is ready before the window gets it. With an empty name tempDir ends in a slash;
  // with "/name/" it holds a double slash.
  explicit Session(const QString& workDirName = QString())
      : tempDir(dir.path() + QLatin1Char('/') + workDirName),
        window(zun::StartupValues{zun::ToPath(tempDir), zun::ToolPaths{}}) {}

  // Owns the directory for the test's lifetime and removes it when Session ends.
  QTemporaryDir dir;
  // Exactly as handed to the window, so StartUpState can expect it character for character in the
  // status line.
  QString tempDir;
  // Declared last, so it is built after dir and tempDir exist and destroyed before the directory
  // goes.
  TfrmZunVDT window;
};

// The first descendant with that object name, or null if there is none.
QWidget* Find(TfrmZunVDT& window, const QString& name) { return window.findChild<QWidget*>(name); }

// Everything a user could see change: texts, ticks, choices, list contents and the status line.
QStringList Snapshot(TfrmZunVDT& window) {
  // Status line and title first; the loop below adds one "name=value" entry per named control.
  QStringList state{QStringLiteral("status=") + window.statusText(),
                    QStringLiteral("title=") + window.windowTitle()};
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    const QString name = widget->objectName();
    // Unnamed widgets and Qt's own internal parts are left out, so the snapshot holds only the
    // window's own controls.
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
    QString value;
    // The order matters: QAbstractButton covers push buttons, check boxes and radio buttons alike,
    // and widget kinds not listed (pages, group boxes) are skipped.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      value = edit->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      // A tick shows as " [x]", so "Video [x]" and "Video" differ.
      value = button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // Current text and item count, as "medium/9".
      value = combo->currentText() + QLatin1Char('/') + QString::number(combo->count());
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
      value = QString::number(slider->value());
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      value = label->text();
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      // Each row's text followed by "|", so an empty list gives an empty value.
      for (int i = 0; i < list->count(); ++i) value += list->item(i)->text() + QLatin1Char('|');
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
      value = memo->toPlainText();
    } else {
      continue;
    }
    state << name + QLatin1Char('=') + value;
  }
  // Sorted, so two snapshots compare equal whatever order findChildren returns.
  state.sort();
  return state;
}

// Drops the entry of one control. With an empty name it looks for entries starting with "=", and
// since every entry starts with a name, nothing is dropped.
QStringList Without(QStringList state, const QString& name) {
  // Matching on "name=" keeps a control whose name merely begins the same, such as chkResize when
  // the name given is chk.
  state.removeIf([&](const QString& entry) { return entry.startsWith(name + QLatin1Char('=')); });
  return state;
}

// A failed QVERIFY here returns from this helper only, but the failure is still recorded for the
// test.
void ShowAndWait(TfrmZunVDT& window) {
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Ends a dialog that a test looks into, also when the test fails on the way: accepted only
// when the test got to say so.
struct Closing {
  // The file dialog that is running its own modal loop.
  QDialog* dialog;
  bool accept = false;
  // Queued, so the dialog closes from its loop once the checking code has returned, whether it
  // finished or a QVERIFY left early; without this a failure would leave the modal dialog open and
  // the test would hang.
  ~Closing() {
    QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject", Qt::QueuedConnection);
  }
};

// A page's texts are laid out, and the planned features filled in, when it first shows.
void ShowPage(TfrmZunVDT& window, QWidget* page) {
  // The page is made current before showing, so it is the page laid out on first show.
  window.abas->setCurrentWidget(page);
  ShowAndWait(window);
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  // Runs once for all tests.
  void initTestCase() {
    zun::DialogSeam::Enable();
    // The window's requests to open URLs are only recorded, so no browser or file manager starts.
    zun::SetDesktopOpener([](const QUrl& url) { OpenedUrls() << url; });
  }

  // Each test starts with no queued or recorded dialogs and no opened URLs.
  void init() {
    zun::DialogSeam::Reset();
    OpenedUrls().clear();
  }

  // Two ways start-up may form the work directory path.
  void StartUpState_data() {
    QTest::addColumn<QString>("workDirName");
    // An empty name: the path is the temporary directory followed by a slash.
    QTest::newRow("work dir is the temp dir") << QString();
    // Start-up forms the path with a double slash and it must be shown as formed.
    QTest::newRow("double slash kept") << QStringLiteral("/ZunVideoTools_20261214090503/");
  }

  // What a fresh, unshown window shows before any user action.
  void StartUpState() {
    QFETCH(QString, workDirName);
    Session session(workDirName);
    TfrmZunVDT& window = session.window;

    // The title is the long Dev text, unlike the application's name below.
    QCOMPARE(window.windowTitle(), kTitle);
    // The program's plain name, not the title, names it to dialogs and the desktop.
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Zun Video Tools"));
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Zun Video Tools"));
    // Names the desktop entry the platform matches the running window to.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.zunvideotools.ZunVideoTools"));
    QVERIFY(!window.windowIcon().isNull());
    // The window opens on the first page, the watermark page.
    QCOMPARE(window.abas->currentIndex(), 0);
    QCOMPARE(window.abas->currentWidget(), window.abaWatermark);

    // The status line repeats the path exactly as given, double slash and all.
    const QString expected = QStringLiteral("Using temp dir: ") + session.tempDir;
    QCOMPARE(window.statusText(), expected);
    // The status line shows start-up text without starting its clear timer.
    QVERIFY(!window.timerLimpaStatus->isActive());
    // The timer's interval, in milliseconds.
    QCOMPARE(window.timerLimpaStatus->interval(), 7);
    // The start-up text is no held text: the clear timer must never empty it.
    QTest::qWait(30);
    // 30 ms is several times the 7 ms interval, so the text would have been cleared by now if the
    // timer ran.
    QCOMPARE(window.statusText(), expected);
    QVERIFY(zun::DialogSeam::Messages().isEmpty());
  }

  // The shown window has its designed size and sits centred on the screen it is shown on.
  void WindowSizeAndPlace() {
    Session session;
    ShowAndWait(session.window);
    QCOMPARE(session.window.size(), QSize(985, 693));
    // The status line spans the window's full width.
    QCOMPARE(session.window.status->width(), 985);
    // The decoration is only known once shown, so the centre may be off by half of it.
    const TfrmZunVDT& window = session.window;
    // Half the frame's extra width and height, plus one pixel for rounding. A frame 10 pixels
    // wider and 30 taller than the client gives a slack of 6 and 16.
    const QPoint slack(1 + (window.frameGeometry().width() - window.width()) / 2,
                       1 + (window.frameGeometry().height() - window.height()) / 2);
    // How far the frame's centre lies from the centre of the screen's free area.
    const QPoint offset =
        window.frameGeometry().center() - window.screen()->availableGeometry().center();
    QVERIFY2(qAbs(offset.x()) <= slack.x() && qAbs(offset.y()) <= slack.y(),
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
  }

  // Each page's position, object name and tab caption.
  void Pages_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("1") << 0 << "abaWatermark"
                       << "Watermark";
    QTest::newRow("2") << 1 << "abaJoin"
                       << "Join videos";
    QTest::newRow("3") << 2 << "abaNoiseRemoval"
                       << "Noise Removal";
    // The pages beyond the designer's four come before the planned features.
    QTest::newRow("frames") << 3 << "abaFrames" << "Frames";
    QTest::newRow("reduce") << 4 << "abaReduce" << "Reduce";
    QTest::newRow("record") << 5 << "abaRecord" << "Record";
    // The planned features page is always last, at index 6.
    QTest::newRow("4") << 6 << "abaNews" << QString::fromUtf8("Planned features / O que terá");
  }

  // Also checks there are seven pages in all.
  void Pages() {
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    Session session;
    QCOMPARE(session.window.abas->count(), 7);
    QCOMPARE(session.window.abas->tabText(index), caption);
    QCOMPARE(session.window.abas->widget(index)->objectName(), name);
  }

  // One row per control: name, the page or group it sits in, its class, its text, and its start
  // value.
  void Controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");

    // Compared with the "checked" or "unchecked" text that Controls builds from a button's state.
    const QString on = QStringLiteral("checked");
    const QString off = QStringLiteral("unchecked");
    // The start column is empty unless given. For a line edit, text is its caption label and start
    // its own text. For the list, start is "N items". For the memos, "read-only" is only a marker;
    // Controls checks read-only directly.
    auto row = [](const char* name, const char* container, const char* kind, const QString& text,
                  const QString& start = QString()) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(container)
                          << QString::fromLatin1(kind) << text << start;
    };

    // The watermark page's controls.
    const char* w = "abaWatermark";
    row("Label4", w, "QLabel", "This function adds a watermark to your entire video.");
    row("Label12", w, "QLabel", "Protect your work, show your brand... With a watermark!");
    row("Button14", w, "QPushButton", "Help: How to use?");
    row("Button15", w, "QPushButton", "Ajuda: Como usar?");
    row("watVideo", w, "QLineEdit", "Original video file:", "");
    row("Button7", w, "QPushButton", "Open file...");
    row("watVideoSalvar", w, "QLineEdit", "Save new video as:", "");
    row("Button8", w, "QPushButton", "Save as...");
    row("watWatermark", w, "QLineEdit", kWatermarkCaption, "");
    row("Button9", w, "QPushButton", "Load image...");
    row("btWatermarka", w, "QPushButton", "Create watermarked video!");
    row("Label18", w, "QLabel", "DEV. VERSION WARNING: WORK IN PROGRESS");
    row("Label19", w, "QLabel",
        "THE FINAL FILE SIZE MAYBE HIGHER THAN INPUT. TRY TO CHANGE QUALITY SETTING A LITTLE "
        "BIT.");
    row("Label20", w, "QLabel", "INSTEAD OF DEFAULT, SELEC PRESET \"SLOW\" AND QUALITY ABOVE 23.");

    // The join page's controls.
    const char* j = "abaJoin";
    row("Label33", j, "QLabel",
        "You can join video files to a single video without opening a video editor!");
    row("Label34", j, "QLabel", "Just add the videos and click to save the new...");
    row("Label35", j, "QLabel",
        "All videos must be in the same size! Do not try mixing 1080p with 720p, etc.");
    row("Button26", j, "QPushButton", "Help: How to use?");
    row("Button25", j, "QPushButton", "Ajuda: Como usar?");
    // The join list starts empty.
    row("joinVideosList", j, "QListWidget", "", "0 items");
    row("Button21", j, "QPushButton", "Add videos...");
    row("Button22", j, "QPushButton", "Join to single video");
    row("Button23", j, "QPushButton", "Clear list");
    row("chkJoinWatermarka", j, "QCheckBox",
        "Add a watermark to the joined video (this will be done automatically in a separate "
        "step)",
        off);
    row("joinAddWatermark", j, "QLineEdit", kWatermarkCaption, "");
    row("Button10", j, "QPushButton", "Load image...");
    row("Label37", j, "QLabel",
        "THIS FUNCTION MAY NOT WORK WITH ALL FILES YET; SOME FILES WORK, SOME DON'T... THIS WILL "
        "BE FIXED SOON.");

    // The noise removal page's controls.
    const char* n = "abaNoiseRemoval";
    row("Label1", n, "QLabel", "This tool removes noise from audio/video using ffmpeg and sox.");
    row("Label13", n, "QLabel", "Don't have an expensive microphone? Use this tool instead!");
    row("Button12", n, "QPushButton", "Help: How to use?");
    row("Button13", n, "QPushButton", "Ajuda: Como usar?");
    row("videoSrc", n, "QLineEdit", "Source file (any audio or video supported by ffmpeg)", "");
    row("Button1", n, "QPushButton", "Open file...");
    row("videoDest", n, "QLineEdit", "Destination file (change extension for conversion)", "");
    row("Button2", n, "QPushButton", "Save as...");
    row("chkDeletaTemporarios", n, "QCheckBox",
        "Delete temporary files once finished (recommended)", on);
    row("Label30", n, "QLabel", "File type:");
    row("noiseEhVideo", n, "QRadioButton", "Video", on);
    row("noiseEhAudio", n, "QRadioButton", "Audio", off);
    row("Label3", n, "QLabel",
        "Select the interval where there are only noise for profile generation:");
    row("tempoStartRuido", n, "QLineEdit", "Noise start time:", "00:00:00");
    row("tempoEndRuido", n, "QLineEdit", "Noise end time:", "00:00:01");
    row("valorReducao", n, "QLineEdit", "Removal value:", "0.21");
    row("Button3", n, "QPushButton", "Remove noise!");
    row("Label29", n, "QLabel",
        "NOTICE: VIDEO QUALITY HERE IS NOT OK YET ON WINDOWS. YOU MAY USE IT WITH AUDIO FILES! "
        "WAV...");
    row("Label15", n, "QLabel",
        "DEV. VERSION WARNING: WORK IN PROGRESS - NO SUPPORT FOR MP3 AUDIO FOR NOW, USE WAV OR "
        "VIDEO");
    row("Label16", n, "QLabel",
        "THE CONVERTED VIDEO WILL HAVE A GOOD AUDIO, BUT NOT A GOOD IMAGE YET ON WINDOWS.");
    row("Label17", n, "QLabel", "THIS WILL BE FIXED AS SOON AS POSSIBLE IN NEXT UPDATES!");

    // The memos' text is checked line by line in MemoLines, not here.
    row("Memo4", "abaNews", "QPlainTextEdit", "", "read-only");
    row("Memo5", "abaNews", "QPlainTextEdit", "", "read-only");

    // The Common options group, which sits outside the pages.
    const char* g = "GroupBox1";
    row("Label7", g, "QLabel", "Preset (faster or slower process?)");
    row("txtPreset", g, "QComboBox", "", "medium");
    row("chkResize", g, "QCheckBox", "Resize video", off);
    row("txtResolution", g, "QComboBox", "", "1280x720");
    row("saveH264", g, "QCheckBox", "Force libx264", on);
    row("Label6", g, "QLabel", "Quality setting:");
    row("labelQualidade", g, "QLabel", "23");
    row("qualidade", g, "QSlider", "", "23");
    row("Label8", g, "QLabel", "Left: best video; higher size");
    row("Label9", g, "QLabel", "Right: worst video; smaller size");
    row("Button11", g, "QPushButton", "Reset all settings");
    row("Button24", g, "QPushButton", "Check new version...");

    // An empty container means the control must be outside the pages and outside the group box.
    row("Label31", "", "QLabel",
        QString::fromUtf8("BR: A versão em português está planejada!\n"
                          "Mas ela só vai sair se o pessoal colaborar\n"
                          "apoiando ou patrocinando o programa."));
    row("Label14", "", "QLabel",
        "Progress indicators and more will be possible only if the crowdfunding campaign "
        "succeeds!");
  }

  // Finds the control by name and checks its class, its place, its text and its start value, each
  // as its class allows.
  void Controls() {
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, start);
    Session session;
    TfrmZunVDT& window = session.window;

    const QList<QWidget*> found = window.findChildren<QWidget*>(name);
    // The name must be unique in the window, or the tests that find controls by name would be
    // unsure which they got.
    QCOMPARE(found.size(), 1);
    QWidget* widget = found.first();
    // The platform's control, or one that extends it (the join list does).
    QVERIFY2(widget->inherits(kind.toLatin1().constData()),
             widget->metaObject()->className());
    // The page or group given in the row must hold the control at some depth.
    if (!container.isEmpty()) {
      QWidget* parent = Find(window, container);
      QVERIFY(parent);
      QVERIFY2(parent->isAncestorOf(widget), qPrintable(container));
    } else {
      QVERIFY(!window.abas->isAncestorOf(widget));
      QVERIFY(!window.GroupBox1->isAncestorOf(widget));
    }

    // QLabel goes first; among buttons, only push buttons may not be checkable, and the others are
    // compared by their tick.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      QCOMPARE(label->text(), text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      QCOMPARE(button->text(), text);
      if (qobject_cast<QPushButton*>(widget)) {
        QVERIFY(!button->isCheckable());
      } else {
        QCOMPARE(button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"),
                 start);
      }
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      // A line edit's start value is its own text; its caption is the label named after it with
      // "Label" appended.
      QCOMPARE(edit->text(), start);
      // The caption sits directly above its edit: same left edge and width, 3 pixels apart.
      auto* caption = window.findChild<QLabel*>(name + QStringLiteral("Label"));
      QVERIFY(caption);
      QCOMPARE(caption->text(), text);
      QCOMPARE(caption->parentWidget(), edit->parentWidget());
      QCOMPARE(caption->x(), edit->x());
      QCOMPARE(caption->width(), edit->width());
      // The gap between the caption's bottom edge and the edit's top edge.
      QCOMPARE(edit->y() - (caption->y() + caption->height()), 3);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      QCOMPARE(combo->currentText(), start);
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
      QCOMPARE(QString::number(slider->value()), start);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      // The list's start value is its row count, so an empty list gives "0 items".
      QCOMPARE(QString::number(list->count()) + QStringLiteral(" items"), start);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
      // The memos cannot be edited, whatever they hold.
      QVERIFY(memo->isReadOnly());
    }
  }

  // The credit line has a fixed opening and close, with a name and an address between them.
  void CreditLine() {
    Session session;
    const QString text = session.window.Label2->text();
    QVERIFY2(text.startsWith(QStringLiteral("GUI by ")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(" // Backend: FFmpeg and Sox")), qPrintable(text));
    // The author's name and address stand between, joined by " - ".
    const QString middle = text.mid(7, text.size() - 7 - 27);
    // Greater than zero: there must be a name before the " - ".
    const qsizetype dash = middle.indexOf(QStringLiteral(" - "));
    QVERIFY2(dash > 0, qPrintable(text));
    // The part after " - " must hold an address with "@".
    QVERIFY2(middle.mid(dash + 3).contains(QLatin1Char('@')), qPrintable(text));
  }

  // Five groups: page headings, page lines, red warnings, start buttons, and plain controls.
  void Fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sans13");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("red");
    for (const char* heading : {"Label4", "Label1", "Label33"}) {
      QTest::newRow(heading) << heading << true << true << false;
    }
    for (const char* line : {"Label12", "Label13", "Label34", "Label35", "Label30"}) {
      QTest::newRow(line) << line << true << false << false;
    }
    for (const char* warning :
         {"Label18", "Label19", "Label20", "Label37", "Label29", "Label15", "Label16", "Label17"}) {
      QTest::newRow(warning) << warning << false << true << true;
    }
    for (const char* start : {"btWatermarka", "Button22", "Button3"}) {
      QTest::newRow(start) << start << false << true << false;
    }
    for (const char* plain : {"Label3", "Label7", "Button14", "Button11"}) {
      QTest::newRow(plain) << plain << false << false << false;
    }
  }

  // Family and pixel size are checked only for the sans13 rows; boldness and red are checked for
  // all.
  void Fonts() {
    QFETCH(QString, name);
    QFETCH(bool, sans13);
    QFETCH(bool, bold);
    QFETCH(bool, red);
    Session session;
    QWidget* widget = Find(session.window, name);
    QVERIFY(widget);
    const QFont font = widget->font();
    if (sans13) {
      QCOMPARE(font.family(), QStringLiteral("Sans"));
      QCOMPARE(font.pixelSize(), 13);
    }
    QCOMPARE(font.bold(), bold);
    const QColor text = widget->palette().color(QPalette::WindowText);
    if (red) {
      QCOMPARE(text, QColor(255, 0, 0));
    } else {
      // Controls that are not warnings must not be pure red.
      QVERIFY2(text != QColor(255, 0, 0), qPrintable(text.name()));
    }
  }

  // Common options as a fresh window has them.
  void CommonOptionsStart() {
    Session session;
    TfrmZunVDT& window = session.window;
    QCOMPARE(window.GroupBox1->title(), QStringLiteral(" Common options "));

    auto items = [](QComboBox* combo) {
      QStringList list;
      for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
      return list;
    };
    // Editable, so a user may type a preset that is not in the list.
    QVERIFY(window.txtPreset->isEditable());
    QCOMPARE(items(window.txtPreset),
             QStringList({"ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow",
                          "slower", "veryslow"}));
    // Index 5 of the nine presets, "medium".
    QCOMPARE(window.txtPreset->currentIndex(), 5);
    QCOMPARE(window.txtPreset->currentText(), QStringLiteral("medium"));

    QVERIFY(window.txtResolution->isEditable());
    QCOMPARE(items(window.txtResolution),
             QStringList({"1280x720", "1920x1080", "720x404", "640x480", "320x240", "1024x768"}));
    // The first resolution, "1280x720".
    QCOMPARE(window.txtResolution->currentIndex(), 0);
    QCOMPARE(window.txtResolution->currentText(), QStringLiteral("1280x720"));

    QVERIFY(window.saveH264->isChecked());
    QVERIFY(!window.chkResize->isChecked());

    QCOMPARE(window.qualidade->orientation(), Qt::Horizontal);
    QCOMPARE(window.qualidade->minimum(), 0);
    // Quality runs from 0 to 51; arrow keys move it by 1 and page keys by 2.
    QCOMPARE(window.qualidade->maximum(), 51);
    QCOMPARE(window.qualidade->singleStep(), 1);
    QCOMPARE(window.qualidade->pageStep(), 2);
    QCOMPARE(window.qualidade->value(), 23);
    // The label starts equal to the slider's value.
    QCOMPARE(window.labelQualidade->text(), QStringLiteral("23"));
  }

  // How many lines each memo has once its page has shown.
  void MemoShape_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::newRow("Memo4") << "Memo4" << 33;
    QTest::newRow("Memo5") << "Memo5" << 35;
  }

  // The memo's line count, its look, and that typing cannot change it.
  void MemoShape() {
    QFETCH(QString, name);
    QFETCH(int, lines);
    Session session;
    ShowPage(session.window, session.window.abaNews);
    auto* memo = session.window.findChild<QPlainTextEdit*>(name);
    QVERIFY(memo);
    const QString before = memo->toPlainText();
    // Lines split at '\n', so a text without a final newline has one more line than it has
    // newlines.
    QCOMPARE(before.split(QLatin1Char('\n')).size(), lines);
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->font().pixelSize(), 21);
    // Typing and Backspace into a read-only memo must leave the text exactly as it was.
    QTest::keyClicks(memo, QStringLiteral("typed"));
    QTest::keyClick(memo, Qt::Key_Backspace);
    QCOMPARE(memo->toPlainText(), before);
  }

  void MemoLines_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    auto row = [](const char* name, int line, const char* text) {
      QTest::addRow("%s line %d", name, line)
          << QString::fromLatin1(name) << line << QString::fromUtf8(text);
    };
    row("Memo4", 1, "Features I'll develop because I ");
    row("Memo4", 5, "eu quero, para meu próprio uso. ");
    row("Memo4", 7, "graça!");
    row("Memo4", 8, "");
    row("Memo4", 9, "EN:");
    row("Memo4", 10, "");
    row("Memo4", 18, "* Video joining (join multiple clips ");
    row("Memo4", 22, "PT:");
    row("Memo4", 24, "* Extração de imagens dos vídeos ");
    row("Memo4", 29, "rápidos... se quiser mais controle, ");
    row("Memo4", 33, "um editor complicado)");
    row("Memo5", 1, "Features I'll develop if I receive ");
    row("Memo5", 6, "now!");
    row("Memo5", 12, "funções, preciso do seu apoio!");
    row("Memo5", 13, "");
    row("Memo5", 14, "EN:");
    row("Memo5", 22, "* Maybe (I can't promisse): screen ");
    row("Memo5", 24, "");
    row("Memo5", 25, "PT:");
    row("Memo5", 27, "* Indicador de progresso mais útil");
    row("Memo5", 28, "* Botão de cancelar operação");
    row("Memo5", 35, "gravação de tela com áudio");
  }

  // One line of one memo, checked after its page has shown.
  void MemoLines() {
    QFETCH(QString, name);
    QFETCH(int, line);
    QFETCH(QString, text);
    Session session;
    ShowPage(session.window, session.window.abaNews);
    auto* memo = session.window.findChild<QPlainTextEdit*>(name);
    QVERIFY(memo);
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    // Guards the at() call below against a memo with fewer lines than the row asks for.
    QVERIFY(line <= lines.size());
    QCOMPARE(lines.at(line - 1), text);
  }

  // Video and Audio form one group, so picking one clears the other.
  void FileTypeIsOneRadioGroup() {
    Session session;
    TfrmZunVDT& window = session.window;
    window.noiseEhAudio->click();
    QVERIFY(window.noiseEhAudio->isChecked());
    QVERIFY(!window.noiseEhVideo->isChecked());
    window.noiseEhVideo->click();
    QVERIFY(window.noiseEhVideo->isChecked());
    QVERIFY(!window.noiseEhAudio->isChecked());
  }

  // The context menu, its actions in order, and their state.
  void ContextMenuEntries() {
    Session session;
    TfrmZunVDT& window = session.window;
    QVERIFY(window.meninho);
    const QList<QAction*> actions = window.meninho->actions();
    // The designer's two entries come first; the tool log follows them.
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0), window.ativarExperimental);
    QCOMPARE(actions.at(0)->objectName(), QStringLiteral("ativarExperimental"));
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Enable experimental features"));
    QCOMPARE(actions.at(1), window.MenuItem1);
    QCOMPARE(actions.at(1)->objectName(), QStringLiteral("MenuItem1"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("Open temporary directory..."));
    QCOMPARE(actions.at(2), window.toolLogAction);
    QCOMPARE(actions.at(2)->text(), QStringLiteral("Show tool log..."));
    // Every entry can be used and none is a toggle.
    for (QAction* action : actions) {
      QVERIFY(action->isEnabled());
      QVERIFY(!action->isCheckable());
    }
  }

  // Spots across the pages, the group box and the window itself; a right-click on any of them
  // opens the same menu.
  void RightClickOpensContextMenu_data() {
    QTest::addColumn<QString>("target");
    for (const char* target : {"Label4", "Image1", "abaWatermark", "abaJoin", "Label37",
                               "GroupBox1", "Label6", "Label31", "Label2"}) {
      QTest::newRow(target) << target;
    }
  }

  // Sends a mouse context menu event straight to the target and expects the window's menu to show.
  void RightClickOpensContextMenu() {
    QFETCH(QString, target);
    Session session;
    TfrmZunVDT& window = session.window;
    QWidget* widget = Find(window, target);
    QVERIFY(widget);
    // Makes the target's page current, so the target is on screen when the window shows.
    for (int i = 0; i < window.abas->count(); ++i) {
      QWidget* page = window.abas->widget(i);
      if (page == widget || page->isAncestorOf(widget)) window.abas->setCurrentIndex(i);
    }
    ShowAndWait(window);
    QVERIFY(!window.meninho->isVisible());

    // A point just inside the target's top left corner, given in the event as both a local and a
    // global position.
    const QPoint at(2, 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    QVERIFY(window.meninho->isVisible());
    // Hidden again so the open menu does not outlive the test.
    window.meninho->hide();
    // Only the menu opens: no message box, and nothing is opened on the desktop.
    QVERIFY(zun::DialogSeam::Messages().isEmpty());
    QVERIFY(OpenedUrls().isEmpty());
  }

  // On resizing, the banner stretches, the credit line and Label14 keep their distance from the
  // bottom (and for Label14 the right) edge, and the pages and group box stay as designed.
  void ResizeKeepsDesignPlaces() {
    Session session;
    TfrmZunVDT& window = session.window;
    ShowAndWait(window);
    QCOMPARE(window.size(), QSize(985, 693));
    const QRect tabs = window.abas->geometry();
    const QRect group = window.GroupBox1->geometry();
    const int label2X = window.Label2->x();
    // Label14's distance from the right edge, which the resize must keep.
    const int label14Right = window.width() - (window.Label14->x() + window.Label14->width());
    const int label14Bottom = window.height() - window.Label14->y();

    window.resize(1200, 700);
    // Waits, since a window manager may apply the resize later.
    QTRY_COMPARE(window.size(), QSize(1200, 700));
    // The banner stretches to the full width, stays at the top left, and keeps its 90-pixel
    // height.
    QTRY_COMPARE(window.Image1->width(), 1200);
    QCOMPARE(window.Image1->pos(), QPoint(0, 0));
    QCOMPARE(window.Image1->height(), 90);
    // The credit line stays 54 pixels above the bottom: at y 646 in a 700-pixel window.
    QCOMPARE(window.Label2->y(), 700 - 54);
    QCOMPARE(window.Label2->x(), label2X);
    QCOMPARE(window.width() - (window.Label14->x() + window.Label14->width()), label14Right);
    QCOMPARE(window.height() - window.Label14->y(), label14Bottom);
    // The pages and the group box neither move nor grow.
    QCOMPARE(window.abas->geometry(), tabs);
    QCOMPARE(window.GroupBox1->geometry(), group);
    // The status line spans the new width and sits on the bottom edge.
    QTRY_COMPARE(window.status->width(), 1200);
    QCOMPARE(window.status->x(), 0);
    QCOMPARE(window.status->y() + window.status->height(), 700);
  }

  // Actions that must change nothing but the control named in the row; an empty name means nothing
  // may change.
  void InertActions_data() {
    QTest::addColumn<WindowAction>("action");
    QTest::addColumn<QString>("changedControl");
    QTest::newRow("banner click") << WindowAction([](TfrmZunVDT& w) {
      QTest::mouseClick(w.Image1, Qt::LeftButton);
    }) << QString();
    QTest::newRow("group box background click") << WindowAction([](TfrmZunVDT& w) {
      QTest::mouseClick(w.GroupBox1, Qt::LeftButton, {}, QPoint(4, w.GroupBox1->height() - 4));
    }) << QString();
    QTest::newRow("every page in turn") << WindowAction([](TfrmZunVDT& w) {
      // Visits the pages in turn and ends on page 2.
      for (int i : {1, 2, 3, 0, 2}) w.abas->setCurrentIndex(i);
    }) << QString();
    QTest::newRow("resolution picked")
        << WindowAction([](TfrmZunVDT& w) { w.txtResolution->setCurrentIndex(3); })
        << QStringLiteral("txtResolution");
    QTest::newRow("resolution typed") << WindowAction([](TfrmZunVDT& w) {
      w.txtResolution->lineEdit()->selectAll();
      // "1*2" replaces the selected "1280x720".
      QTest::keyClicks(w.txtResolution->lineEdit(), QStringLiteral("1*2"));
    }) << QStringLiteral("txtResolution");
  }

  // Compares two snapshots around the action and checks that no menu, timer, dialog or opened URL
  // appeared.
  void InertActions() {
    QFETCH(WindowAction, action);
    QFETCH(QString, changedControl);
    Session session;
    TfrmZunVDT& window = session.window;
    ShowAndWait(window);
    // Each page lays out its texts and fills in the planned features when first shown, so every
    // page is shown before the first snapshot. Otherwise a page's first showing would show up as a
    // change caused by the action.
    for (int i : {1, 2, 3, 0}) ShowPage(window, window.abas->widget(i));
    const QStringList before = Without(Snapshot(window), changedControl);
    const QRect tabs = window.abas->geometry();

    action(window);
    // Lets anything the action queued take effect before the second snapshot.
    QCoreApplication::processEvents();

    QCOMPARE(Without(Snapshot(window), changedControl), before);
    QCOMPARE(window.abas->geometry(), tabs);
    QVERIFY(!window.meninho->isVisible());
    // Nothing was written to the status line in a way that starts its clear timer.
    QVERIFY(!window.timerLimpaStatus->isActive());
    QVERIFY(zun::DialogSeam::Messages().isEmpty());
    QVERIFY(zun::DialogSeam::FileDialogsShown().isEmpty());
    QVERIFY(OpenedUrls().isEmpty());
  }

  // The second row checks the reset when the slider is already at its default.
  void ResetAllSettings_data() {
    QTest::addColumn<int>("quality");
    QTest::newRow("quality moved") << 40;
    QTest::newRow("quality already 23") << 23;
  }

  // Changes every setting the user can change, then checks that "Reset all settings" restores only
  // the encoding and noise options, not paths, file type or list.
  void ResetAllSettings() {
    QFETCH(int, quality);
    Session session;
    TfrmZunVDT& window = session.window;

    window.txtPreset->lineEdit()->selectAll();
    // Replaces the selected "medium" with a preset that is not in the list.
    QTest::keyClicks(window.txtPreset->lineEdit(), QStringLiteral("slow x"));
    window.saveH264->setChecked(false);
    window.qualidade->setValue(quality);
    window.chkResize->setChecked(true);
    window.txtResolution->setEditText(QStringLiteral("1*2"));
    window.valorReducao->setText(QStringLiteral("9"));
    window.tempoStartRuido->setText(QStringLiteral("00:01:02"));
    window.tempoEndRuido->setText(QStringLiteral("00:01:05"));
    window.chkDeletaTemporarios->setChecked(false);
    window.chkJoinWatermarka->setChecked(true);
    window.watVideo->setText(QStringLiteral("/videos/in put.mp4"));
    window.watVideoSalvar->setText(QStringLiteral("/videos/out.mp4"));
    window.watWatermark->setText(QStringLiteral("/img/mark.png"));
    window.videoSrc->setText(QStringLiteral("/sound/take.wav"));
    window.videoDest->setText(QStringLiteral("/sound/take-clean.wav"));
    window.noiseEhAudio->setChecked(true);
    // Added straight to the list, with no check.
    window.joinVideosList->addItems({QStringLiteral("/v/a.mp4"), QStringLiteral("/v/b.mp4")});
    window.joinAddWatermark->setText(QStringLiteral("/img/join.png"));
    // The label follows the slider at once.
    QCOMPARE(window.labelQualidade->text(), QString::number(quality));

    // A snapshot taken before the reset holds what was typed, untouched.
    window.ReadCommonOptions();
    QCOMPARE(window.PresetValue, std::string("slow x"));
    QCOMPARE(window.ResolutionValue, std::string("1*2"));
    QCOMPARE(window.ForceX264, false);
    QCOMPARE(window.ResizeVideo, true);
    // Quality is held as a decimal string: 40 becomes "40".
    QCOMPARE(window.QualityValue, std::to_string(quality));

    const QString statusBefore = window.statusText();
    // "Reset all settings".
    window.Button11->click();

    // Back to the defaults: medium, libx264 on, quality 23, no resize, 1280x720, removal value
    // 0.21, noise from 00:00:00 to 00:00:01, temporary files deleted, and no watermark on joins.
    QCOMPARE(window.txtPreset->currentText(), QStringLiteral("medium"));
    QVERIFY(window.saveH264->isChecked());
    QCOMPARE(window.qualidade->value(), 23);
    QCOMPARE(window.labelQualidade->text(), QStringLiteral("23"));
    QVERIFY(!window.chkResize->isChecked());
    QCOMPARE(window.txtResolution->currentText(), QStringLiteral("1280x720"));
    QCOMPARE(window.valorReducao->text(), QStringLiteral("0.21"));
    QCOMPARE(window.tempoStartRuido->text(), QStringLiteral("00:00:00"));
    QCOMPARE(window.tempoEndRuido->text(), QStringLiteral("00:00:01"));
    QVERIFY(window.chkDeletaTemporarios->isChecked());
    QVERIFY(!window.chkJoinWatermarka->isChecked());

    // Paths, the file type and the join list are not settings and stay as they were.
    QCOMPARE(window.watVideo->text(), QStringLiteral("/videos/in put.mp4"));
    QCOMPARE(window.watVideoSalvar->text(), QStringLiteral("/videos/out.mp4"));
    QCOMPARE(window.watWatermark->text(), QStringLiteral("/img/mark.png"));
    QCOMPARE(window.videoSrc->text(), QStringLiteral("/sound/take.wav"));
    QCOMPARE(window.videoDest->text(), QStringLiteral("/sound/take-clean.wav"));
    QVERIFY(window.noiseEhAudio->isChecked());
    QVERIFY(!window.noiseEhVideo->isChecked());
    QCOMPARE(window.joinVideosList->count(), 2);
    QCOMPARE(window.joinVideosList->item(0)->text(), QStringLiteral("/v/a.mp4"));
    QCOMPARE(window.joinVideosList->item(1)->text(), QStringLiteral("/v/b.mp4"));
    QCOMPARE(window.joinAddWatermark->text(), QStringLiteral("/img/join.png"));

    // No confirmation, no status; and the earlier snapshot stays until a job takes a new one.
    QCOMPARE(window.statusText(), statusBefore);
    QVERIFY(zun::DialogSeam::Messages().isEmpty());
    // The value fields keep the earlier copy until ReadCommonOptions runs again.
    QCOMPARE(window.PresetValue, std::string("slow x"));
    QCOMPARE(window.QualityValue, std::to_string(quality));

    // A new copy taken after the reset holds the defaults.
    window.ReadCommonOptions();
    QCOMPARE(window.ForceX264, true);
    QCOMPARE(window.PresetValue, std::string("medium"));
    QCOMPARE(window.ResizeVideo, false);
    QCOMPARE(window.ResolutionValue, std::string("1280x720"));
    QCOMPARE(window.QualityValue, std::string("23"));
  }

  // Slider positions and the number the label must then show.
  void QualityLabelFollowsTrackBar_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    QTest::newRow("best") << 0 << "0";
    QTest::newRow("worst") << 51 << "51";
    QTest::newRow("single digit") << 7 << "7";
    // 80 lies beyond the slider's maximum, which clamps it to 51.
    QTest::newRow("beyond the range") << 80 << "51";
  }

  // The label and the value handed to jobs both follow the slider, clamping included.
  void QualityLabelFollowsTrackBar() {
    QFETCH(int, position);
    QFETCH(QString, shown);
    Session session;
    TfrmZunVDT& window = session.window;
    window.qualidade->setValue(position);
    QCOMPARE(window.labelQualidade->text(), shown);
    window.ReadCommonOptions();
    QCOMPARE(QString::fromStdString(window.QualityValue), shown);
  }

  // Right moves one single step, from 23 to 24; Page Down moves one page step of 2, from 24 to 22.
  void QualityLabelFollowsKeys() {
    Session session;
    TfrmZunVDT& window = session.window;
    QTest::keyClick(window.qualidade, Qt::Key_Right);
    QCOMPARE(window.labelQualidade->text(), QStringLiteral("24"));
    QTest::keyClick(window.qualidade, Qt::Key_PageDown);
    QCOMPARE(window.qualidade->value(), 22);
    QCOMPARE(window.labelQualidade->text(), QStringLiteral("22"));
  }
  // What is typed into the editable combos is what the encoder gets: no completion, no case
  // folding into an item, whether the text is left by Enter or by moving on.
  void TypedCommonOptionsKept_data() {
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    // "fast" is an item and also the start of "faster", so completing it would change it.
    QTest::newRow("preset prefix of an item") << "txtPreset"
                                              << "fast" << true;
    QTest::newRow("preset prefix, moved on") << "txtPreset"
                                             << "fast" << false;
    QTest::newRow("preset item in capitals") << "txtPreset"
                                             << "SLOW" << true;
    // "very" begins both "veryfast" and "veryslow".
    QTest::newRow("preset beginning of two items") << "txtPreset"
                                                   << "very" << true;
    QTest::newRow("resolution prefix of an item") << "txtResolution"
                                                  << "640" << true;
    // No item matches, though it shares the beginning "1280x" with "1280x720".
    QTest::newRow("resolution of its own") << "txtResolution"
                                           << "1280x53" << false;
  }

  // Types the text, leaves the combo, and checks that both the combo and the value handed to jobs
  // hold it unchanged.
  void TypedCommonOptionsKept() {
    QFETCH(QString, combo);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    Session session;
    TfrmZunVDT& window = session.window;
    // Shown first, so keys and focus work as they do for a user.
    ShowAndWait(window);
    auto* box = window.findChild<QComboBox*>(combo);
    QVERIFY(box && box->lineEdit());
    // No completer, so nothing is proposed while typing.
    QVERIFY(!box->completer());
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), typed);
    if (enter) QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    window.valorReducao->setFocus();
    // The focus-out is sent by hand, because setFocus in a window that is not active sends no
    // focus events.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box->lineEdit(), &leave);
    // Exactly what was typed, with no completion and no case change.
    QCOMPARE(box->currentText(), typed);
    window.ReadCommonOptions();
    QCOMPARE(QString::fromStdString(combo == QLatin1String("txtPreset") ? window.PresetValue
                                                                        : window.ResolutionValue),
             typed);
  }

  // A source typed or pasted into the noise page sets the file type when the field is left,
  // as "Open file..." does; a choice the user makes afterwards stays.
  void TypedNoiseSourceSetsFileType_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<bool>("audio");
    QTest::newRow("WAV, Enter") << "/sound/take.wav"
                                << "enter" << true;
    // The capitals show that the extension is matched without regard to case.
    QTest::newRow("WAV in capitals, moved on") << "/sound/TAKE.WAV"
                                               << "leave" << true;
    QTest::newRow("FLAC pasted, moved on") << "/sound/take.flac"
                                           << "paste" << true;
    QTest::newRow("video, Enter") << "/video/clip.mp4"
                                  << "enter" << false;
  }

  // The file type changes only when the field is left or Enter is pressed, and a later choice by
  // the user is kept.
  void TypedNoiseSourceSetsFileType() {
    QFETCH(QString, source);
    QFETCH(QString, commit);
    QFETCH(bool, audio);
    Session session;
    TfrmZunVDT& window = session.window;
    ShowPage(window, window.abaNoiseRemoval);
    // Start from the other choice, so that the test sees it change.
    (audio ? window.noiseEhVideo : window.noiseEhAudio)->setChecked(true);
    QLineEdit* field = window.videoSrc;
    field->setFocus();
    if (commit == QLatin1String("paste")) {
      // Pasted through the clipboard with Ctrl+V.
      QApplication::clipboard()->setText(source);
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(field, source);
    }
    QCOMPARE(field->text(), source);
    // Typing or pasting alone changes nothing.
    QCOMPARE(window.noiseEhAudio->isChecked(), !audio);  // not while typing
    // Sends a focus-out by hand, as in TypedCommonOptionsKept.
    auto leave = [field] {
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(field, &out);
    };
    if (commit == QLatin1String("enter"))
      QTest::keyClick(field, Qt::Key_Return);
    else
      leave();
    // Committing the text sets the type from the extension.
    QCOMPARE(window.noiseEhAudio->isChecked(), audio);
    QCOMPARE(window.noiseEhVideo->isChecked(), !audio);

    // The user changes the choice; passing through the unchanged field keeps it.
    (audio ? window.noiseEhVideo : window.noiseEhAudio)->click();
    field->setFocus();
    leave();
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(window.noiseEhAudio->isChecked(), !audio);
  }

  // Warnings stay readable (WCAG AA, 4.5:1) on dark palettes, also when the palette changes
  // while the window is open; on light ones they keep the specified pure red.
  void WarningsReadable_data() {
    QTest::addColumn<QColor>("window");
    QTest::addColumn<bool>("pureRed");
    QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << true;
    QTest::newRow("white") << QColor(Qt::white) << true;
    QTest::newRow("Fusion dark") << QColor(0x35, 0x35, 0x35) << false;
    QTest::newRow("grey dark") << QColor(0x56, 0x56, 0x56) << false;
    QTest::newRow("black") << QColor(Qt::black) << false;
  }

  // Applies a palette while the window is open, checks the warning colours against it, then
  // restores the old palette.
  void WarningsReadable() {
    QFETCH(QColor, window);
    QFETCH(bool, pureRed);
    Session session;
    ShowAndWait(session.window);
    const QPalette original = QApplication::palette();
    QPalette palette = original;
    // White or black, whichever contrasts more with the window colour, as a dark or light palette
    // would pair them.
    const QColor text =
        zun::ContrastRatio(window, Qt::white) > zun::ContrastRatio(window, Qt::black)
            ? QColor(Qt::white)
            : QColor(Qt::black);
    // Backgrounds take the row's colour, and the texts take the chosen contrast colour.
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
      palette.setColor(role, window);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      palette.setColor(role, text);
    QApplication::setPalette(palette);
    // Delivers the palette change to the open window before its labels are read.
    QCoreApplication::processEvents();
    const QStringList warnings = {"Label18", "Label19", "Label20", "Label37",
                                  "Label29", "Label15", "Label16", "Label17"};
    for (const QString& name : warnings) {
      auto* label = session.window.findChild<QLabel*>(name);
      QVERIFY(label);
      const QColor red = label->palette().color(QPalette::WindowText);
      if (pureRed) {
        QCOMPARE(red, QColor(255, 0, 0));
        continue;
      }
      // On dark grounds the red is lightened, but its red channel stays full.
      QCOMPARE(red.red(), 255);
      // Against the window and against the lighter panel that styles draw tab pages on
      // (Fusion: the button colour lightened by up to a quarter).
      for (const QColor& ground : {window, window.lighter(126)}) {
        QVERIFY2(zun::ContrastRatio(red, ground) >= 4.5,
                 qPrintable(name + QStringLiteral(" ") + red.name() + QStringLiteral(" on ") +
                            ground.name()));
      }
    }
    // Restores the palette, after which the warnings return to pure red.
    QApplication::setPalette(original);
    QCoreApplication::processEvents();
    QCOMPARE(session.window.Label18->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  }

  // What a screen reader says: every control has a name of what it is (a combo box's name is
  // not its value) and the controls whose label says more get it as their description.
  void AccessibleNames() {
    Session session;
    TfrmZunVDT& window = session.window;
    // The banner's parent: the area holding the pages, the group box and the window's own labels.
    QWidget* client = window.Image1->parentWidget();
    int named = 0;
    for (QWidget* widget : client->findChildren<QWidget*>()) {
      const QString name = widget->objectName();
      // Internal parts and plain container widgets are not controls and are skipped.
      if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
          widget->metaObject() == &QWidget::staticMetaObject)
        continue;  // the platform's own parts and plain containers
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
      QVERIFY2(face, qPrintable(name));
      const QString spoken = face->text(QAccessible::Name);
      QVERIFY2(!spoken.trimmed().isEmpty(), qPrintable(name));
      ++named;
    }
    // More than 60 controls must have been named, so the loop cannot pass by finding almost none.
    QVERIFY(named > 60);
    // The caption "Preset (faster or slower process?)" splits into the name before the brackets
    // and the description inside them; the source file caption splits the same way.
    QCOMPARE(window.txtPreset->accessibleName(), QStringLiteral("Preset"));
    QCOMPARE(window.txtPreset->accessibleDescription(),
             QStringLiteral("faster or slower process?"));
    QCOMPARE(window.txtResolution->accessibleName(), QStringLiteral("Resolution"));
    QCOMPARE(window.qualidade->accessibleName(), QStringLiteral("Quality setting"));
    QCOMPARE(window.joinVideosList->accessibleName(), QStringLiteral("Videos to join"));
    QCOMPARE(window.Memo4->accessibleName(), QStringLiteral("Planned features"));
    QVERIFY(!window.Memo5->accessibleName().isEmpty());
    QCOMPARE(window.videoSrc->accessibleName(), QStringLiteral("Source file"));
    QCOMPARE(window.videoSrc->accessibleDescription(),
             QStringLiteral("any audio or video supported by ffmpeg"));
    QCOMPARE(window.tempoStartRuido->accessibleName(), QStringLiteral("Noise start time"));
    QCOMPARE(window.watWatermark->accessibleName(), QStringLiteral("Watermark to add"));
    QVERIFY(!window.Button14->accessibleDescription().isEmpty());
    // The English and Portuguese help buttons describe themselves differently.
    QVERIFY(window.Button14->accessibleDescription() != window.Button26->accessibleDescription());
  }

  // Each showing of a file dialog lists the folder as it is now, in the folder and with the
  // name the dialog remembers; a name completion left open closes with the dialog.
  void FileDialogListsFolderAsItIsNow() {
    Session session;
    TfrmZunVDT& window = session.window;
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("out put.wav")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The window's save dialog, kept and shown again on each use.
    QFileDialog* kept = window.janSave();
    kept->setOption(QFileDialog::DontConfirmOverwrite);  // the file exists; no question here
    // Sets both the dialog's folder and its file name.
    kept->selectFile(file.fileName());

    // Stays -1 if the dialog was never seen.
    qint64 listed = -1;
    QString name;
    // Schedules a look inside the next dialog shown: the zero-delay timer runs in the dialog's own
    // modal loop.
    auto look = [&](bool accept) {
      QTimer::singleShot(0, [&, accept] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(shown);
        // Ends the dialog when the look is done, or when it fails on the way.
        Closing closing{shown};
        auto* model = shown->findChild<QFileSystemModel*>();
        QVERIFY(model);
        // Waits until the dialog's model lists the file at its current size.
        QTRY_VERIFY(model->index(file.fileName()).isValid() &&
                    model->size(model->index(file.fileName())) == QFileInfo(file).size());
        listed = model->size(model->index(file.fileName()));
        // The dialog's file name field, found by its object name.
        name = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        closing.accept = accept;
      });
    };
    QStringList chosen;
    look(false);
    // A rejected dialog gives false.
    QVERIFY(!zun::ShowFileDialog(kept, &chosen));
    // The file was created empty.
    QCOMPARE(listed, 0);
    QCOMPARE(name, QStringLiteral("out put.wav"));

    QVERIFY(file.open(QIODevice::WriteOnly));
    // Now 4096 bytes, which the second showing must list.
    file.write(QByteArray(4096, 'x'));
    file.close();
    look(true);
    QVERIFY(zun::ShowFileDialog(kept, &chosen));
    QCOMPARE(listed, 4096);  // not the 0 bytes of the first listing
    QCOMPARE(chosen, QStringList{file.fileName()});
    // The dialog remembers the chosen file's folder.
    QCOMPARE(kept->directory().absolutePath(), QDir(folder.path()).absolutePath());
  }

  // Opens name completion in the kept open dialog, picks a full name, and checks that no popup is
  // left once the dialog has closed.
  void NameCompletionClosesWithTheDialog() {
    Session session;
    ShowAndWait(session.window);
    QTemporaryDir folder;
    for (const char* name : {"take one.wav", "take two.wav"}) {
      QFile file(folder.filePath(QString::fromLatin1(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The window's open dialog, set to a folder with two files whose names both begin "take".
    QFileDialog* kept = session.window.janOpen();
    kept->setDirectory(folder.path());
    bool popupShown = false;
    QTimer::singleShot(0, [&] {
      auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(shown);
      Closing closing{shown};
      // Waits until the dialog has listed both files, so completion has something to offer.
      QTRY_VERIFY(shown->findChild<QFileSystemModel*>()->rowCount(
                      shown->findChild<QFileSystemModel*>()->index(folder.path())) == 2);
      auto* edit = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(edit && edit->completer());
      edit->setFocus();
      QTest::keyClicks(edit, QStringLiteral("take"));
      // "take" matches both files, so the completion popup appears.
      QTRY_VERIFY(edit->completer()->popup()->isVisible());
      popupShown = true;
      // Completes the typed name to one file, which the accepted dialog must return.
      QTest::keyClicks(edit, QStringLiteral(" one.wav"));
      closing.accept = true;
    });
    QStringList chosen;
    QVERIFY(zun::ShowFileDialog(kept, &chosen));
    QVERIFY(popupShown);
    QCOMPARE(chosen, QStringList{folder.filePath(QStringLiteral("take one.wav"))});
    // A completion popup that outlived its dialog would be a visible top-level popup.
    for (QWidget* window : QApplication::topLevelWidgets())
      QVERIFY2(!(window->isVisible() && window->windowType() == Qt::Popup),
               window->metaObject()->className());
  }
};

// Runs TestMainWindow through the screen-aware main from support/screens.h.
ZUN_TEST_MAIN_WITH_SCREENS(TestMainWindow)
#include "test_main_window.moc"
