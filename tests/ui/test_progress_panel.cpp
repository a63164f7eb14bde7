// The progress panel on its own: one bar for the whole job with each step
// weighted by how much media it works through, the step as text, the time
// left only once it can be told, a check's own text, and nothing left over
// from what ran before.
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "ui/progress_panel.h"

using zun::ProgressPanel;
using zun::StepLength;
using Kind = zun::StepLength::Kind;

namespace {

StepLength Length(Kind kind, double seconds = 0) {
  StepLength length;
  length.kind = kind;
  length.seconds = seconds;
  return length;
}

// What ffmpeg writes about one input and how far it has come.
QByteArray Ffmpeg(double duration, double at) {
  const auto clock = [](double s) {
    return QStringLiteral("00:00:%1").arg(s, 5, 'f', 2, QLatin1Char('0')).toLatin1();
  };
  return "Input #0, wav, from 'x.wav':\n  Duration: " + clock(duration) +
         ", bitrate: 768 kb/s\nframe=   1 fps=0.0 q=0.0 size=       0kB time=" + clock(at) +
         " bitrate=N/A speed=   1x    \r";
}

// One step of a plan: how it is announced, and what its tool then says.
struct StepRun {
  StepLength length;
  QByteArray output;
};

}  // namespace

Q_DECLARE_METATYPE(StepRun)

class TestProgressPanel : public QObject {
  Q_OBJECT

  std::unique_ptr<QMainWindow> host_;
  ProgressPanel* panel_ = nullptr;
  QLabel* text_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;

 private slots:
  void init() {
    host_ = std::make_unique<QMainWindow>();
    panel_ = new ProgressPanel(host_->statusBar());
    host_->show();
    text_ = host_->findChild<QLabel*>(QStringLiteral("progressText"));
    bar_ = host_->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    cancel_ = host_->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    QVERIFY(text_ && bar_ && cancel_);
  }

  void cleanup() { host_.reset(); }

  void wholeJobBar_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("planned");  // the runner announced all steps at the start
    QTest::addColumn<QList<StepRun>>("steps");  // the last one is running
    QTest::addColumn<int>("perMille");
    QTest::addColumn<QString>("text");
    const QList<StepRun> halfOfTwo{{Length(Kind::FirstInput), Ffmpeg(10, 10)},
                                   {Length(Kind::FirstInput), Ffmpeg(10, 0)}};
    QTest::newRow("two steps of one length") << 2 << true << halfOfTwo << 500
                                             << "Step 2 of 2: 50%";
    QTest::newRow("a short sample weighs little")
        << 2 << true
        << QList<StepRun>{{Length(Kind::Seconds, 2), Ffmpeg(10, 1)}} << 83 << "Step 1 of 2: 8%";
    QTest::newRow("steps to come: as long as the longest seen")
        << 3 << false << QList<StepRun>{{Length(Kind::FirstInput), Ffmpeg(10, 5)}} << 166
        << "Step 1 of 3: 16%";
    QTest::newRow("a step of no measure: what the one before made")
        << 4 << true
        << QList<StepRun>{{Length(Kind::FirstInput), Ffmpeg(10, 10)},
                          {Length(Kind::Seconds, 2), Ffmpeg(10, 2)},
                          {Length(Kind::Unknown), QByteArray()}}
        << 500 << "Step 3 of 4";  // 12 of 10 + 2 + 2 + 10
    QTest::newRow("nothing known: every step alike")
        << 4 << false
        << QList<StepRun>{{Length(Kind::Unknown), QByteArray()}, {Length(Kind::Unknown), QByteArray()}}
        << 250 << "Step 2 of 4";
  }

  void wholeJobBar() {
    QFETCH(int, total);
    QFETCH(bool, planned);
    QFETCH(QList<StepRun>, steps);
    QFETCH(int, perMille);
    QFETCH(QString, text);
    panel_->StartJob(total);
    if (planned) {
      std::vector<StepLength> plan;
      for (const auto& step : steps) plan.push_back(step.length);
      while (static_cast<int>(plan.size()) < total) plan.push_back(Length(Kind::FirstInput));
      panel_->PlanSteps(plan);
    }
    for (const auto& step : steps) {
      panel_->StartStep(step.length);
      if (!step.output.isEmpty()) panel_->FeedErrorOutput(step.output);
    }
    QTRY_COMPARE(text_->text(), text);
    QCOMPARE(bar_->maximum(), 1000);  // never the style's busy animation
    QVERIFY2(std::abs(bar_->value() - perMille) <= 1, qPrintable(QString::number(bar_->value())));
    QVERIFY(cancel_->isVisible());
  }

  void neverBack() {
    panel_->StartJob(2);
    panel_->StartStep(Length(Kind::FirstInput));
    panel_->FeedErrorOutput(Ffmpeg(10, 9));
    QTRY_COMPARE(bar_->value(), 450);
    panel_->StartStep(Length(Kind::FirstInput));
    QCOMPARE(bar_->value(), 500);  // the first of two alike is done
    // The second step turns out three times as long: the first one's share
    // of the job shrinks, but what is shown stays.
    panel_->FeedErrorOutput(Ffmpeg(30, 3));
    QTRY_COMPARE(text_->text(), QStringLiteral("Step 2 of 2: 50%"));
    QCOMPARE(bar_->value(), 500);
  }

  void timeLeftOnlyOnceItCanBeTold() {
    panel_->StartJob(1);
    panel_->StartStep(Length(Kind::FirstInput));
    panel_->FeedErrorOutput(Ffmpeg(100, 1));
    QTRY_COMPARE(text_->text(), QStringLiteral("Step 1 of 1: 1%"));
  }

  void endsAndChecks() {
    // A job that ended tells how, until something else starts.
    panel_->StartJob(3);
    panel_->StartStep(Length(Kind::Unknown));
    panel_->Finish(ProgressPanel::Outcome::Cancelled);
    QCOMPARE(text_->text(), QStringLiteral("Cancelled at step 1 of 3"));
    QVERIFY(!cancel_->isVisible());
    // A check says what it does, with its own Cancel.
    panel_->ShowCheck(2, 40);
    QCOMPARE(text_->text(), QStringLiteral("Checking videos 3 of 40"));
    QCOMPARE(bar_->value(), 50);
    QVERIFY(cancel_->isVisible() && cancel_->isEnabled());
    // Output from its probes moves nothing.
    panel_->FeedErrorOutput(Ffmpeg(10, 5));
    QTest::qWait(200);
    QCOMPARE(text_->text(), QStringLiteral("Checking videos 3 of 40"));
    // Afterwards: nothing at all, no "Step 0 of 0".
    panel_->EndCheck();
    QVERIFY(!text_->isVisible() && !bar_->isVisible() && !cancel_->isVisible());
    // A job stopped before its first step names no step.
    panel_->StartJob(2);
    QVERIFY(text_->text().isEmpty());
    panel_->Finish(ProgressPanel::Outcome::Failed);
    QCOMPARE(text_->text(), QStringLiteral("Failed"));
  }
};

QTEST_MAIN(TestProgressPanel)
#include "test_progress_panel.moc"
