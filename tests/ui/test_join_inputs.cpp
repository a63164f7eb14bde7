// The join's inputs: checked with the real ffprobe before a join, edited in the
// list, and files dropped from a file manager onto the list and the path fields.
#include <QCheckBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "support/fake_tool_log.h"
#include "support/media.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

using zun::DialogSeam;
using zun::TfrmZunVDT;

namespace {

// Sends a drag carrying these local files to `target`, then drops it there.
bool DropFiles(QWidget* target, const QStringList& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  data.setUrls(urls);
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

QStringList ListTexts(const TfrmZunVDT& window) {
  QStringList texts;
  for (int i = 0; i < window.joinVideosList->count(); ++i)
    texts << window.joinVideosList->item(i)->text();
  return texts;
}

}  // namespace

class TestJoinInputs : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString media_;
  QString log_;

  QString Media(const char* name) const { return media_ + QString::fromLatin1(name); }

  std::unique_ptr<TfrmZunVDT> MakeWindow() {
    return std::make_unique<TfrmZunVDT>(zun::StartupValues{
        (dir_.path() + QStringLiteral("/work/")).toStdString(),
        zun::ToolPaths{zun::FakeToolPath(), zun::FakeToolPath(), zun::testmedia::kFfprobe}});
  }

  // The join's argv (after the program) as the fake ffmpeg recorded it.
  QStringList JoinWords() const {
    const auto runs = zun::ReadFakeToolLog(log_.toStdString());
    if (runs.empty()) return {};
    QStringList words;
    for (std::size_t i = 1; i < runs.back().size(); ++i)
      words << QString::fromStdString(runs.back()[i]);
    return words;
  }

 private slots:
  void initTestCase() {
    DialogSeam::Enable();
    QVERIFY(dir_.isValid());
    media_ = dir_.path() + QStringLiteral("/media/");
    QVERIFY(QDir().mkpath(media_));
    QVERIFY(QDir().mkpath(dir_.path() + QStringLiteral("/work")));
    using namespace zun::testmedia;
    QVERIFY2(MakeNoisyClip(Media("a.mp4"), 2, 160, 120), qPrintable(LastError()));
    QVERIFY2(MakeNoisyClip(Media("b.mkv"), 3, 160, 120), qPrintable(LastError()));
    QVERIFY2(MakeNoisyClip(Media("big.mp4"), 2, 320, 240), qPrintable(LastError()));
    QVERIFY2(MakeClipNoAudio(Media("mute.mp4"), 2, 160, 120), qPrintable(LastError()));
    QVERIFY2(MakeClipAudioFirst(Media("soundfirst.mkv"), 2, 160, 120), qPrintable(LastError()));
    QVERIFY2(MakeNotMedia(Media("notes.mp4")), qPrintable(LastError()));
    log_ = dir_.path() + QStringLiteral("/fake.log");
  }

  void init() {
    DialogSeam::Reset();
    QFile::remove(log_);
    qputenv("ZUN_FAKE_LOG", log_.toLocal8Bit());
    qputenv("ZUN_FAKE_TOUCH_LAST", "1");  // the join's destination, looked at when it ends
  }

  void probeFindsWhatBreaksTheJoin_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("named");    // files the message must name
    QTest::addColumn<QStringList>("reasons");  // and why, in the same order
    QTest::newRow("good pair") << QStringList{"a.mp4", "b.mkv"} << QStringList{} << QStringList{};
    QTest::newRow("different sizes") << QStringList{"a.mp4", "big.mp4"} << QStringList{"big.mp4"}
                                     << QStringList{"320x240"};
    QTest::newRow("no sound") << QStringList{"a.mp4", "mute.mp4"} << QStringList{"mute.mp4"}
                              << QStringList{"has no sound"};
    QTest::newRow("sound first") << QStringList{"soundfirst.mkv", "a.mp4"}
                                 << QStringList{"soundfirst.mkv"}
                                 << QStringList{"first stream is audio"};
    QTest::newRow("not media") << QStringList{"a.mp4", "notes.mp4"} << QStringList{"notes.mp4"}
                               << QStringList{"cannot be read"};
    QTest::newRow("two at once") << QStringList{"mute.mp4", "a.mp4", "big.mp4"}
                                 << QStringList{"mute.mp4", "big.mp4"}
                                 << QStringList{"has no sound", "320x240"};
  }

  void probeFindsWhatBreaksTheJoin() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, named);
    QFETCH(QStringList, reasons);
    auto window = MakeWindow();
    QStringList paths;
    for (const QString& f : files) paths << media_ + f;
    window->AddJoinVideos(paths);
    // The user stops at the warning; a good list goes straight to the save dialog.
    DialogSeam::QueueButton(QMessageBox::Cancel);
    DialogSeam::QueueFiles({media_ + QStringLiteral("joined.mp4")});
    window->Button22->click();

    const auto& messages = DialogSeam::Messages();
    if (named.isEmpty()) {
      QVERIFY(messages.isEmpty());
      QCOMPARE(zun::ReadFakeToolLog(log_.toStdString()).size(), std::size_t{1});
      return;
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Warning);
    const QString text = messages[0].text;
    for (int i = 0; i < named.size(); ++i) {
      const QString line = text.section(media_ + named[i] + QStringLiteral(": "), 1).section('\n', 0, 0);
      QVERIFY2(line.contains(reasons[i]), qPrintable(text));
    }
    for (const QString& f : files)
      if (!named.contains(f)) QVERIFY2(!text.contains(media_ + f), qPrintable(text));
    QVERIFY(zun::ReadFakeToolLog(log_.toStdString()).empty());  // nothing ran
    QVERIFY(DialogSeam::FileDialogsShown().isEmpty());
    QCOMPARE(ListTexts(*window), paths);  // the list is kept to be mended
  }

  void goOnAnywayJoins() {
    auto window = MakeWindow();
    window->AddJoinVideos({Media("a.mp4"), Media("big.mp4")});
    DialogSeam::QueueButton(QMessageBox::Open);  // "Join anyway"
    DialogSeam::QueueFiles({Media("joined.mp4")});
    window->Button22->click();
    QCOMPARE(JoinWords().value(3), Media("big.mp4"));
  }

  void probedItemsShowDurationAndSize() {
    auto window = MakeWindow();
    window->AddJoinVideos({Media("b.mkv"), Media("notes.mp4")});
    QCOMPARE(window->joinVideosList->item(0)->text(), Media("b.mkv"));
    QCOMPARE(window->joinVideosList->item(0)->data(zun::JoinList::kInfoRole).toString(),
             QStringLiteral("0:03  160x120"));
    QCOMPARE(window->joinVideosList->item(1)->data(zun::JoinList::kInfoRole).toString(),
             QStringLiteral("not a video"));
  }

  void removeAndReorderChangeTheJoin() {
    auto window = MakeWindow();
    window->AddJoinVideos({Media("a.mp4"), Media("b.mkv"), Media("a.mp4")});
    // Delete removes the selected item only.
    window->joinVideosList->setCurrentRow(1);
    QTest::keyClick(window->joinVideosList, Qt::Key_Delete);
    QCOMPARE(ListTexts(*window), (QStringList{Media("a.mp4"), Media("a.mp4")}));
    // A move within the list, as dragging an item does, sets the join order.
    window->AddJoinVideos({Media("b.mkv")});
    window->joinVideosList->insertItem(0, window->joinVideosList->takeItem(2));
    DialogSeam::QueueFiles({Media("joined.mp4")});
    window->Button22->click();
    const QStringList words = JoinWords();
    QCOMPARE(words.mid(0, 6), (QStringList{"-i", Media("b.mkv"), "-i", Media("a.mp4"), "-i",
                                           Media("a.mp4")}));
    QVERIFY(words.contains(QStringLiteral("[0:0] [0:1] [1:0] [1:1] [2:0] [2:1] concat=n=3:v=1:a=1 [v] [a]")));
  }

  void withoutFfprobeTheJoinGoesOnUnchecked() {
    TfrmZunVDT window(zun::StartupValues{
        (dir_.path() + QStringLiteral("/work/")).toStdString(),
        zun::ToolPaths{zun::FakeToolPath(), zun::FakeToolPath(), "/nonexistent/ffprobe"}});
    window.AddJoinVideos({Media("notes.mp4")});
    DialogSeam::QueueFiles({Media("joined.mp4")});
    window.Button22->click();
    QVERIFY(DialogSeam::Messages().isEmpty());
    QCOMPARE(JoinWords().value(1), Media("notes.mp4"));
  }

  void dropsOnTheList() {
    auto window = MakeWindow();
    window->AddJoinVideos({Media("a.mp4")});
    QVERIFY(DropFiles(window->joinVideosList->viewport(), {Media("b.mkv"), Media("big.mp4")}));
    QCOMPARE(ListTexts(*window), (QStringList{Media("a.mp4"), Media("b.mkv"), Media("big.mp4")}));
  }

  void dropOnASourceFieldActsAsOpenFile() {
    auto window = MakeWindow();
    window->videoDest->setText(QStringLiteral("typed.mp4"));
    QVERIFY(DropFiles(window->videoSrc, {media_ + QStringLiteral("talk.WAV")}));
    QCOMPARE(window->videoSrc->text(), media_ + QStringLiteral("talk.WAV"));
    QCOMPARE(window->videoDest->text(), media_ + QStringLiteral("talk_ZunNR.wav"));
    QVERIFY(window->noiseEhAudio->isChecked());
    QCOMPARE(window->janSave()->defaultSuffix(), QStringLiteral("wav"));

    QVERIFY(DropFiles(window->watVideo, {Media("b.mkv")}));
    QCOMPARE(window->watVideoSalvar->text(), media_ + QStringLiteral("b_watermark.mp4"));
    QCOMPARE(window->janSave()->selectedFiles().value(0), media_ + QStringLiteral("b_watermark.mp4"));
  }

  void dropOnOtherFieldsSetsTheirText() {
    auto window = MakeWindow();
    for (QLineEdit* field : {window->watVideoSalvar, window->watWatermark, window->videoDest,
                             window->joinAddWatermark}) {
      QVERIFY(DropFiles(field, {Media("a.mp4"), Media("b.mkv")}));
      QCOMPARE(field->text(), Media("a.mp4"));
    }
    QCOMPARE(window->watVideo->text(), QString());  // nothing derived from these drops
    QCOMPARE(window->videoSrc->text(), QString());
  }
};

QTEST_MAIN(TestJoinInputs)
#include "test_join_inputs.moc"
