// Choosing the noise sample through the window, with the real ffmpeg, sox and ffplay on sounds
// made for the test: the waveform appears for a chosen source, "Find noise" selects a stretch of
// the noise-only part and fills both time fields, dragging fills them, typing moves the
// selection, and playing and previewing can be stopped and leave no file behind.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ops/noise_selection.h"
#include "support/media.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/noise_waveform.h"
#include "ui/paths.h"

using zun::NoiseWaveform;
using zun::TfrmZunVDT;
using zun::TimeStretch;
using namespace zun::testmedia;

namespace {

constexpr int kLoadMs = 60000;
const QRegularExpression kClock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"));

// Steady noise all along, and syllable-like bursts of a tone (three a second) wherever `voiced`
// (an expression of t) holds.
bool MakeSpeechLike(const QString& path, double seconds, const QString& voiced) {
  const QString noise =
      QStringLiteral("anoisesrc=color=white:amplitude=0.05:sample_rate=48000:duration=%1:seed=7")
          .arg(seconds);
  const QString bursts =
      QStringLiteral("aevalsrc=exprs='0.5*sin(2*PI*220*t)*gt(sin(2*PI*3*t),0)*(%1)':s=48000:d=%2")
          .arg(voiced)
          .arg(seconds);
  return RunFfmpeg({"-f", "lavfi", "-i", noise, "-f", "lavfi", "-i", bursts, "-filter_complex",
                    "[0:a][1:a]amix=inputs=2:duration=first:normalize=0", "-c:a", "pcm_s16le",
                    path})
      .has_value();
}

std::optional<TimeStretch> Fields(const TfrmZunVDT& w) {
  return zun::StretchFromFields(w.tempoStartRuido->text().toStdString(),
                                w.tempoEndRuido->text().toStdString());
}

void Drag(QWidget* widget, int fromX, int toX) {
  const int y = widget->height() / 3;
  auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
    const QPointF at(x, y);
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  };
  send(QEvent::MouseButtonPress, fromX, Qt::LeftButton);
  for (int x = fromX; x != toX; x += (toX > fromX ? 1 : -1))
    send(QEvent::MouseMove, x, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, toX, Qt::NoButton);
}

}  // namespace

class TestNoiseTools : public QObject {
  Q_OBJECT

  QTemporaryDir media_;
  std::unique_ptr<QTemporaryDir> work_;
  std::unique_ptr<TfrmZunVDT> window_;

  QString Media(const QString& name) const { return media_.filePath(name); }

  NoiseWaveform* Waveform() const { return window_->noiseWaveform; }

  // Picks the source with "Open file..." and waits for its waveform.
  bool Choose(const QString& path) {
    zun::DialogSeam::QueueFiles({path});
    window_->Button1->click();
    return QTest::qWaitFor([&] { return Waveform()->state() != NoiseWaveform::State::Busy; },
                           kLoadMs);
  }

  QStringList WorkFiles() const { return QDir(work_->path()).entryList(QDir::Files); }

 private slots:
  void initTestCase() {
    zun::DialogSeam::Enable();
    // No sound card where the tests run: ffplay plays into SDL's null device, in real time.
    qputenv("SDL_AUDIODRIVER", "dummy");
    QVERIFY(media_.isValid());
    QVERIFY2(MakeSpeechLike(Media("lead.wav"), 6, "gte(t,2)"), qPrintable(LastError()));
    QVERIFY2(MakeSpeechLike(Media("middle.wav"), 8, "lt(t,3)+gte(t,4.5)"), qPrintable(LastError()));
    QVERIFY2(MakeSpeechLike(Media("talk.wav"), 10, "gte(t,1)"), qPrintable(LastError()));
    QVERIFY2(MakeClipNoAudio(Media("silent film.mp4"), 1, 64, 48), qPrintable(LastError()));
  }

  void init() {
    zun::DialogSeam::Reset();
    work_ = std::make_unique<QTemporaryDir>();
    window_ = std::make_unique<TfrmZunVDT>(
        zun::StartupValues{zun::ToPath(work_->path() + QLatin1Char('/')), zun::ToolPaths{}});
    window_->show();
    window_->abas->setCurrentWidget(window_->abaNoiseRemoval);
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() { window_.reset(); }

  void FindNoiseFillsBothFields_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("from");  // the noise-only part
    QTest::addColumn<double>("to");
    QTest::newRow("noise lead before speech") << "lead.wav" << 0.0 << 2.0;
    // Syllables come in the first half of each third of a second: the pause runs from the end
    // of the last one before it (2.83 s) to the start of the first one after it (4.67 s).
    QTest::newRow("quiet stretch in the middle of speech") << "middle.wav" << 2.83 << 4.667;
  }

  void FindNoiseFillsBothFields() {
    QFETCH(QString, file);
    QFETCH(double, from);
    QFETCH(double, to);
    QVERIFY(Waveform()->isVisible());
    QCOMPARE(Waveform()->state(), NoiseWaveform::State::Empty);
    QVERIFY(!window_->btFindNoise->isEnabled());

    QVERIFY(Choose(Media(file)));
    QCOMPARE(Waveform()->state(), NoiseWaveform::State::Sound);
    QVERIFY(qAbs(Waveform()->duration() - (file == "lead.wav" ? 6 : 8)) < 0.05);
    QVERIFY(window_->btFindNoise->isEnabled());
    window_->btFindNoise->click();

    QVERIFY2(kClock.match(window_->tempoStartRuido->text()).hasMatch(),
             qPrintable(window_->tempoStartRuido->text()));
    QVERIFY2(kClock.match(window_->tempoEndRuido->text()).hasMatch(),
             qPrintable(window_->tempoEndRuido->text()));
    const auto stretch = Fields(*window_);
    QVERIFY(stretch);
    const QString where = QStringLiteral("%1 s + %2 s").arg(stretch->start).arg(stretch->length);
    QVERIFY2(stretch->start >= from && stretch->End() <= to + 0.02, qPrintable(where));
    QVERIFY2(stretch->length >= 0.5 && stretch->length <= 2.0, qPrintable(where));
    QVERIFY(Waveform()->note().isEmpty());
    // What is drawn is what the fields say.
    QVERIFY(Waveform()->selection());
    QVERIFY(qAbs(Waveform()->selection()->start - stretch->start) < 1e-6);
    QVERIFY(qAbs(Waveform()->selection()->length - stretch->length) < 1e-6);
  }

  void DragFillsFieldsAndTypingMovesTheSelection() {
    QVERIFY(Choose(Media("talk.wav")));
    const int from = qRound(Waveform()->XForTime(2.0));
    const int to = qRound(Waveform()->XForTime(5.0));
    Drag(Waveform(), to, from);  // either way round
    const auto dragged = Fields(*window_);
    QVERIFY(dragged);
    const double pixel = Waveform()->duration() / Waveform()->width();
    QVERIFY2(qAbs(dragged->start - 2.0) <= 2 * pixel && qAbs(dragged->End() - 5.0) <= 2 * pixel,
             qPrintable(window_->tempoStartRuido->text() + " " + window_->tempoEndRuido->text()));
    QVERIFY(kClock.match(window_->tempoEndRuido->text()).hasMatch());
    QCOMPARE(Waveform()->selection()->start, dragged->start);

    window_->tempoStartRuido->selectAll();
    QTest::keyClicks(window_->tempoStartRuido, QStringLiteral("00:00:07.250"));
    QCOMPARE(Waveform()->selection()->start, 7.25);
    QVERIFY(qAbs(Waveform()->selection()->length - dragged->length) < 1e-6);
    // Half-typed text leaves the selection where it was.
    window_->tempoEndRuido->selectAll();
    QTest::keyClicks(window_->tempoEndRuido, QStringLiteral("00:0"));
    QCOMPARE(Waveform()->selection()->start, 7.25);
    QVERIFY(qAbs(Waveform()->selection()->length - dragged->length) < 1e-6);
    QTest::keyClicks(window_->tempoEndRuido, QStringLiteral("0:01.5"));
    QCOMPARE(Waveform()->selection()->length, 1.5);
  }

  void SourceChangeReplacesTheWaveform() {
    QVERIFY(Choose(Media("lead.wav")));
    QVERIFY(qAbs(Waveform()->duration() - 6) < 0.05);
    // A typed path counts once its typing is done.
    window_->videoSrc->setFocus();
    window_->videoSrc->selectAll();
    QTest::keyClicks(window_->videoSrc, Media("middle.wav"));
    QCOMPARE(Waveform()->state(), NoiseWaveform::State::Sound);
    QTest::keyClick(window_->videoSrc, Qt::Key_Return);
    QCOMPARE(Waveform()->state(), NoiseWaveform::State::Busy);
    QTRY_VERIFY_WITH_TIMEOUT(Waveform()->state() == NoiseWaveform::State::Sound, kLoadMs);
    QVERIFY(qAbs(Waveform()->duration() - 8) < 0.05);

    QVERIFY(Choose(Media("silent film.mp4")));
    QCOMPARE(Waveform()->state(), NoiseWaveform::State::Message);
    QCOMPARE(Waveform()->message(), QStringLiteral("This file has no sound."));
    for (QPushButton* button :
         {window_->btFindNoise, window_->btPlayNoise, window_->btPreviewNoise})
      QVERIFY(!button->isEnabled());
  }

  void PlayAndPreviewStopOnASecondClick() {
    QVERIFY(Choose(Media("talk.wav")));
    window_->tempoStartRuido->setText(QStringLiteral("00:00:00.100"));
    window_->tempoEndRuido->setText(QStringLiteral("00:00:00.800"));
    QPushButton* play = window_->btPlayNoise;
    QPushButton* preview = window_->btPreviewNoise;

    play->click();
    QCOMPARE(play->text(), QStringLiteral("Stop"));
    play->click();
    QTRY_COMPARE(play->text(), QStringLiteral("Play selection"));
    QVERIFY2(Waveform()->note().isEmpty(), qPrintable(Waveform()->note()));

    // Played to its end, it gives the button back by itself.
    play->click();
    QTRY_COMPARE_WITH_TIMEOUT(play->text(), QStringLiteral("Play selection"), 20000);
    QVERIFY2(Waveform()->note().isEmpty(), qPrintable(Waveform()->note()));

    // Stopped while it plays the cleaned excerpt: the preview's files go.
    preview->click();
    QCOMPARE(preview->text(), QStringLiteral("Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(WorkFiles().contains("preview-clean.wav"), kLoadMs);
    QVERIFY(Waveform()->note().isEmpty() || Waveform()->note().startsWith("Cleaning"));
    preview->click();
    QTRY_COMPARE(preview->text(), QStringLiteral("Preview cleaned"));
    QVERIFY2(WorkFiles().isEmpty(), qPrintable(WorkFiles().join(' ')));
    QVERIFY2(Waveform()->note().isEmpty(), qPrintable(Waveform()->note()));

    // The tools ran with the selection and the removal value as they stood.
    QStringList runs;
    for (const auto& entry : window_->toolLog().entries())
      runs << QString::fromStdString(entry.argv.front());
    QVERIFY2(runs.contains("/usr/bin/sox") && runs.contains("/usr/bin/ffplay"),
             qPrintable(runs.join(' ')));
    const auto& clean = *std::find_if(
        window_->toolLog().entries().begin(), window_->toolLog().entries().end(),
        [](const auto& entry) { return entry.argv.size() > 3 && entry.argv[3] == "noisered"; });
    QCOMPARE(QString::fromStdString(clean.argv.back()), QStringLiteral("0.21"));
  }

  void FindNoiseSaysSoWhenNothingIsSteady() {
    QVERIFY2(MakeSpeechLike(Media("busy.wav"), 4, "1"), qPrintable(LastError()));
    QVERIFY(Choose(Media("busy.wav")));
    const QString start = window_->tempoStartRuido->text();
    const QString length = window_->tempoEndRuido->text();
    window_->btFindNoise->click();
    QVERIFY2(Waveform()->note().startsWith(QStringLiteral("No steady")),
             qPrintable(Waveform()->note()));
    QCOMPARE(window_->tempoStartRuido->text(), start);
    QCOMPARE(window_->tempoEndRuido->text(), length);
  }
};

QTEST_MAIN(TestNoiseTools)
#include "test_noise_tools.moc"
