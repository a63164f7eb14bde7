// A quit signal while one of the window's dialogs is open: the dialog takes its safe answer
// and the program ends the normal way, never through the error dialog's "kill" answer.
#include <signal.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ui/main_window.h"
#include "ui/paths.h"
#include "ui/quit_signals.h"

using zun::TfrmZunVDT;

class TestQuitDialogs : public QObject {
  Q_OBJECT

 private slots:
  void quitAnswersTheOpenDialog_data() {
    QTest::addColumn<bool>("missingTool");
    QTest::newRow("replace question") << false;
    QTest::newRow("start error dialog") << true;
  }

  void quitAnswersTheOpenDialog() {
    QFETCH(bool, missingTool);
    QTemporaryDir dir;
    const QString work = dir.filePath("work/");
    QVERIFY(QDir().mkdir(work));
    QVERIFY(QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    zun::ToolPaths tools;
    tools.ffmpeg = "/nonexistent/zun-test/ffmpeg";
    tools.ffprobe = "/nonexistent/zun-test/ffprobe";
    TfrmZunVDT window(zun::StartupValues{zun::ToPath(work), tools});
    zun::OnQuitSignals(&window, [&] { window.CloseWithoutAsking(); });
    window.show();

    const QString dest = dir.filePath("out.mp4");
    QFile existing(dest);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    window.watVideo->setText(dir.filePath("in.mp4"));
    window.watWatermark->setText(dir.filePath("logo.png"));
    // An existing destination asks first; a free one goes on to the missing tool.
    window.watVideoSalvar->setText(missingTool ? dir.filePath("new.mp4") : dest);

    bool sawBox = false;
    QTimer signalWhenShown;
    connect(&signalWhenShown, &QTimer::timeout, &window, [&] {
      if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
      sawBox = true;
      signalWhenShown.stop();
      raise(SIGTERM);
    });
    signalWhenShown.start(10);
    window.btWatermarka->click();  // returns once the box is answered
    QVERIFY(sawBox);
    // Still alive (the kill answer would have ended the process) and closing the normal way.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QFile kept(dest);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old"));
  }
};

QTEST_MAIN(TestQuitDialogs)
#include "test_quit_dialogs.moc"
