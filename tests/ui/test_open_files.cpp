// Files handed to the program at start ("Open with", the command line) land where a drop on the
// page shown would put them: one in a source field, several in the join list.

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ui/main_window.h"
#include "ui/paths.h"

using zun::TfrmZunVDT;

// Each row calls OpenFiles on a new window, then checks which page ends up shown and which field
// or list got the paths.
class TestOpenFiles : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // A new window for each call, writing into dir_, so every row starts with empty fields and an
  // empty join list.
  std::unique_ptr<TfrmZunVDT> NewWindow() const {
    // No ffprobe: added join videos stay unchecked, which is all this needs.
    const std::string none = "/nonexistent/zun-test/tool";
    return std::make_unique<TfrmZunVDT>(
        zun::StartupValues{zun::ToPath(dir_.path() + '/'), zun::ToolPaths{none, none, none}});
  }

 private slots:
  // Columns: the page index shown before opening, the file names, the object name of the page
  // expected after, the watermark and noise source names (empty meaning untouched), and the
  // expected number of join list rows.
  void land_data() {
    QTest::addColumn<int>("shownPage");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("watVideo");
    QTest::addColumn<QString>("videoSrc");
    QTest::addColumn<int>("listed");

    const QStringList video{"talk.mkv"};
    // The upper-case extension checks that a sound is still taken as a sound: it goes to the noise
    // page and gets a .wav destination.
    const QStringList sound{"talk.WAV"};
    const QStringList two{"a.mp4", "b.mp4"};
    // The watermark page is the one shown at start.
    QTest::newRow("a video, watermark page") << 0 << video << "abaWatermark"
                                             << "talk.mkv"
                                             << "" << 0;
    QTest::newRow("a sound, watermark page") << 0 << sound << "abaNoiseRemoval"
                                             << ""
                                             << "talk.WAV" << 0;
    // On the noise page, a video stays there as the noise source instead of moving to the
    // watermark page.
    QTest::newRow("a video, noise page") << 2 << video << "abaNoiseRemoval"
                                         << ""
                                         << "talk.mkv" << 0;
    // On the join page, even a single file goes to the join list.
    QTest::newRow("a video, join page") << 1 << video << "abaJoin"
                                        << ""
                                        << "" << 1;
    // Page index 3 behaves like the start page: the kind of file picks the page.
    QTest::newRow("a video, planned features") << 3 << video << "abaWatermark"
                                               << "talk.mkv"
                                               << "" << 0;
    QTest::newRow("a sound, planned features") << 3 << sound << "abaNoiseRemoval"
                                               << ""
                                               << "talk.WAV" << 0;
    // Two or more files go to the join list from any page.
    QTest::newRow("two, watermark page") << 0 << two << "abaJoin"
                                         << ""
                                         << "" << 2;
    QTest::newRow("two, noise page") << 2 << two << "abaJoin"
                                     << ""
                                     << "" << 2;
    // An empty list changes nothing, and page 2 stays shown.
    QTest::newRow("none") << 2 << QStringList() << "abaNoiseRemoval"
                          << ""
                          << "" << 0;
  }

  void land() {
    QFETCH(int, shownPage);
    QFETCH(QStringList, files);
    QFETCH(QString, page);
    QFETCH(QString, watVideo);
    QFETCH(QString, videoSrc);
    QFETCH(int, listed);
    auto w = NewWindow();
    w->abas->setCurrentIndex(shownPage);
    QStringList paths;
    // The names are made full paths inside dir_; the files themselves are never created.
    for (const QString& name : files) paths << dir_.filePath(name);
    w->OpenFiles(paths);

    QCOMPARE(w->abas->currentWidget()->objectName(), page);
    // An empty expectation means the field must stay empty; otherwise it must hold the full path.
    QCOMPARE(w->watVideo->text(), watVideo.isEmpty() ? QString() : dir_.filePath(watVideo));
    QCOMPARE(w->videoSrc->text(), videoSrc.isEmpty() ? QString() : dir_.filePath(videoSrc));
    QCOMPARE(w->joinVideosList->count(), listed);
    // The join list keeps the order in which the files were given.
    for (int i = 0; i < listed; ++i) QCOMPARE(w->joinVideosList->item(i)->text(), paths[i]);
    // As a drop does: the source's destination is proposed beside it.
    if (!watVideo.isEmpty())
      QCOMPARE(w->watVideoSalvar->text(), dir_.filePath("talk_watermark.mp4"));
    // The noise destination keeps the source's base name beside it: talk.WAV gives talk_ZunNR.wav,
    // and talk.mkv gives talk_ZunNR.mp4.
    if (!videoSrc.isEmpty())
      QCOMPARE(w->videoDest->text(),
               dir_.filePath(videoSrc.endsWith("WAV") ? "talk_ZunNR.wav" : "talk_ZunNR.mp4"));
  }
};

QTEST_MAIN(TestOpenFiles)
#include "test_open_files.moc"
