// Choosing the noise sample by eye and ear: the waveform of the source, a
// selection dragged on it or typed in the time fields, a proposed noise-only
// stretch, and listening to the sample and to a cleaned excerpt. The job and
// its argument words are not touched: the tools only fill in the fields.
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "ops/noise_finder.h"
#include "ops/noise_preview.h"
#include "ops/noise_selection.h"
#include "ui/main_window.h"
#include "ui/noise_player.h"
#include "ui/noise_waveform.h"
#include "ui/paths.h"
#include "ui/texts.h"
#include "ui/waveform_loader.h"
#include "ui/widgets.h"

namespace zun {

namespace {

const QString kFindText = QStringLiteral("Find noise");
const QString kPlayText = QStringLiteral("Play selection");
const QString kPreviewText = QStringLiteral("Preview cleaned");
const QString kStopText = QStringLiteral("Stop");

const QString kAmountHint = QStringLiteral(
    "How much noise sox removes, from 0 to 1, measured against the noise sample.\n"
    "0.1 to 0.3 keeps speech natural; higher values remove more noise but add "
    "artefacts (a watery, metallic sound).\n"
    "Try a value with \"Preview cleaned\" before the long run.");

constexpr int kPlayheadMs = 40;
constexpr double kPreviewSeconds = 5.0;

// Size and time stamp: a file picked again after it changed is read again.
std::int64_t Stamp(const QFileInfo& info) {
  return info.size() * 1'000'003 + info.lastModified().toMSecsSinceEpoch();
}

}  // namespace

void TfrmZunVDT::BuildNoiseTools() {
  QWidget* p = abaNoiseRemoval;
  // Beside the last, short warning, right-aligned with the buttons above.
  btFindNoise = PlaceButton(p, "btFindNoise", kFindText, 384, 376, 100, 25);
  btPlayNoise = PlaceButton(p, "btPlayNoise", kPlayText, 490, 376, 100, 25);
  btPreviewNoise = PlaceButton(p, "btPreviewNoise", kPreviewText, 596, 376, 100, 25);
  btFindNoise->setToolTip(
      QStringLiteral("Select a stretch of 0.5 to 2 seconds where the sound is steady and quietest: "
                     "the noise sample."));
  btPlayNoise->setToolTip(QStringLiteral("Play the selected stretch. Click again to stop."));
  btPreviewNoise->setToolTip(QStringLiteral(
      "Play about 5 seconds after the selection, cleaned with the selection as the noise sample "
      "and the current removal value. Click again to stop."));
  // Sizes in proportion to the buttons', so that the tools scale with them.
  const double scale = btPreviewNoise->width() / 100.0;
  const int gap = btPreviewNoise->x() - (btPlayNoise->geometry().right() + 1);
  // A face wider than the design's widens the warning: the buttons then narrow.
  const int right = btPreviewNoise->geometry().right() + 1;
  const int room = right - std::max(btFindNoise->x(), Label17->geometry().right() + 1 + 2 * gap);
  if (const int width = (room - 2 * gap) / 3; width < btFindNoise->width()) {
    QPushButton* const row[] = {btFindNoise, btPlayNoise, btPreviewNoise};
    for (int i = 0; i < 3; ++i)
      row[i]->setGeometry(right - (3 - i) * width - (2 - i) * gap, row[i]->y(), width,
                          row[i]->height());
  }

  // The waveform takes the room the page gained below the warnings, as wide as
  // the fields and buttons above it.
  noiseWaveform = new NoiseWaveform(p);
  noiseWaveform->setObjectName(QStringLiteral("noiseWaveform"));
  noiseWaveform->setAccessibleName(QStringLiteral("Sound of the source"));
  noiseWaveform->setAccessibleDescription(
      QStringLiteral("Drag to choose the noise sample; Find noise chooses one for you"));
  noiseWaveform->setGeometry(Label17->x(), btFindNoise->geometry().bottom() + 1 + qRound(7 * scale),
                             right - Label17->x(), qRound(72 * scale));

  for (QWidget* widget : {static_cast<QWidget*>(valorReducao),
                          p->findChild<QWidget*>(QStringLiteral("valorReducaoLabel"))})
    if (widget) widget->setToolTip(kAmountHint);

  noiseToolsContext_ = std::make_unique<QObject>();
  QObject* context = noiseToolsContext_.get();
  waveformLoader_ = new WaveformLoader(this);
  noisePlayer_ = new NoisePlayer(TempDir, kFfplayPath, this);
  noisePlayer_->logRun = [this](ToolLog::Entry entry) { log_.Add(std::move(entry)); };
  playheadTimer_ = new QTimer(this);
  playheadTimer_->setInterval(kPlayheadMs);

  connect(waveformLoader_, &WaveformLoader::progress, noiseWaveform,
          &NoiseWaveform::SetBusySeconds);
  connect(waveformLoader_, &WaveformLoader::loaded, context,
          [this](const WaveformLoader::Result& result) {
            log_.Add(result.run);
            switch (result.kind) {
              case WaveformLoader::Result::Kind::Sound:
                noiseWaveform->ShowLevels(result.levels);
                break;
              case WaveformLoader::Result::Kind::NoSound:
                noiseWaveform->ShowMessage(QStringLiteral("This file has no sound."));
                break;
              case WaveformLoader::Result::Kind::Failed:
                noiseWaveform->ShowMessage(QStringLiteral("The sound cannot be shown. ") +
                                           result.problem);
                break;
            }
            UpdateNoiseButtons();
          });
  connect(noiseWaveform, &NoiseWaveform::shown, context, [this] {
    if (wavePending_) NoiseSourceChanged();
  });
  connect(noiseWaveform, &NoiseWaveform::selectionDragged, context,
          [this](double start, double length) {
            WriteNoiseFields({start, length});
          });
  for (QLineEdit* field : {tempoStartRuido, tempoEndRuido})
    connect(field, &QLineEdit::textChanged, context, [this] {
      if (writingNoiseFields_) return;
      if (const auto stretch = StretchFromFields(tempoStartRuido->text().toStdString(),
                                                 tempoEndRuido->text().toStdString()))
        noiseWaveform->SetSelection(stretch);
    });
  // A typed path counts once the typing is done.
  connect(videoSrc, &QLineEdit::editingFinished, context, [this] { NoiseSourceChanged(); });

  connect(btFindNoise, &QPushButton::clicked, context,
          [this] { Guarded([this] { btFindNoiseClick(); }); });
  connect(btPlayNoise, &QPushButton::clicked, context,
          [this] { Guarded([this] { btPlayNoiseClick(); }); });
  connect(btPreviewNoise, &QPushButton::clicked, context,
          [this] { Guarded([this] { btPreviewNoiseClick(); }); });

  connect(noisePlayer_, &NoisePlayer::started, context, [this](NoisePlayer::What what) {
    (what == NoisePlayer::What::Preview ? btPreviewNoise : btPlayNoise)->setText(kStopText);
    playheadTimer_->start();
  });
  connect(noisePlayer_, &NoisePlayer::finished, context,
          [this](NoisePlayer::What, const QString& problem) {
            btPlayNoise->setText(kPlayText);
            btPreviewNoise->setText(kPreviewText);
            playheadTimer_->stop();
            noiseWaveform->SetPlayhead(std::nullopt);
            noiseWaveform->SetNote(problem);
          });
  connect(playheadTimer_, &QTimer::timeout, context, [this] {
    const auto position = noisePlayer_->Position();
    // The preview's note stands while its excerpt is being cleaned.
    if (position && noisePlayer_->playing() == NoisePlayer::What::Preview &&
        !noiseWaveform->note().isEmpty())
      noiseWaveform->SetNote({});
    noiseWaveform->SetPlayhead(position);
  });

  noiseWaveform->SetSelection(StretchFromFields(tempoStartRuido->text().toStdString(),
                                                tempoEndRuido->text().toStdString()));
  UpdateNoiseButtons();
}

void TfrmZunVDT::NoiseSourceChanged() {
  const QString text = videoSrc->text();
  const std::string path = ToPath(text);
  const QFileInfo info(text);
  const std::int64_t stamp = info.isFile() ? Stamp(info) : -1;
  if (path == waveSource_ && stamp == waveStamp_ && !wavePending_) return;
  waveSource_ = path;
  waveStamp_ = stamp;
  noisePlayer_->Stop();
  waveformLoader_->Cancel();
  wavePending_ = false;
  if (path.empty()) {
    noiseWaveform->ShowEmpty();
  } else if (!info.isFile()) {
    noiseWaveform->ShowMessage(QStringLiteral("The source file cannot be found."));
  } else {
    noiseWaveform->ShowBusy();
    // Reading costs a whole decode: only for a page the user can see.
    if (noiseWaveform->isVisible()) {
      waveformLoader_->Load(FfmpegPath, path);
    } else {
      wavePending_ = true;
    }
  }
  UpdateNoiseButtons();
}

void TfrmZunVDT::UpdateNoiseButtons() {
  const bool sound = noiseWaveform->state() == NoiseWaveform::State::Sound;
  for (QPushButton* button : {btFindNoise, btPlayNoise, btPreviewNoise}) button->setEnabled(sound);
}

void TfrmZunVDT::WriteNoiseFields(const TimeStretch& stretch) {
  const NoiseFields fields = FieldsForStretch(stretch);
  writingNoiseFields_ = true;
  tempoStartRuido->setText(QString::fromStdString(fields.start));
  tempoEndRuido->setText(QString::fromStdString(fields.length));
  writingNoiseFields_ = false;
  noiseWaveform->SetSelection(stretch);
}

std::optional<TimeStretch> TfrmZunVDT::NoiseSelection() {
  const auto stretch =
      StretchFromFields(tempoStartRuido->text().toStdString(), tempoEndRuido->text().toStdString());
  const auto inside = stretch ? ClipStretch(*stretch, noiseWaveform->duration()) : std::nullopt;
  if (!inside)
    noiseWaveform->SetNote(QStringLiteral(
        "Select a stretch of the sound first: drag across the waveform, or type its start and "
        "length."));
  return inside;
}

void TfrmZunVDT::btFindNoiseClick() {
  const SoundLevels* levels = noiseWaveform->levels();
  if (!levels) return;
  const NoiseSearch search = FindNoise(*levels);
  switch (search.outcome) {
    case NoiseSearch::Outcome::Found:
      noiseWaveform->SetNote({});
      WriteNoiseFields(search.stretch);
      break;
    case NoiseSearch::Outcome::TooShort:
      noiseWaveform->SetNote(
          QStringLiteral("The sound is too short to find a noise-only stretch in it."));
      break;
    case NoiseSearch::Outcome::Silent:
      noiseWaveform->SetNote(QStringLiteral(
          "The sound is digital silence throughout: there is no noise to take a sample of."));
      break;
    case NoiseSearch::Outcome::Unsteady:
      noiseWaveform->SetNote(QStringLiteral(
          "No steady, quiet stretch found. Drag across a stretch that holds only noise."));
      break;
  }
}

void TfrmZunVDT::btPlayNoiseClick() {
  if (noisePlayer_->playing() == NoisePlayer::What::Selection) {
    noisePlayer_->Stop();
    return;
  }
  const auto selection = NoiseSelection();
  if (!selection) return;
  noiseWaveform->SetNote({});
  noisePlayer_->PlaySelection(waveSource_, *selection);
}

void TfrmZunVDT::btPreviewNoiseClick() {
  if (noisePlayer_->playing() == NoisePlayer::What::Preview) {
    noisePlayer_->Stop();
    return;
  }
  const auto selection = NoiseSelection();
  if (!selection) return;
  const QString amountText = valorReducao->text().trimmed();
  bool number = false;
  const double amount = amountText.toDouble(&number);
  if (!number || amount < 0 || amount > 1) {
    noiseWaveform->SetNote(
        QStringLiteral("For a preview, the removal value must be a number from 0 to 1."));
    return;
  }
  const TimeStretch excerpt =
      PreviewExcerpt(*selection, noiseWaveform->duration(), kPreviewSeconds);
  const PreviewFiles files = PreviewPaths(TempDir);
  noiseWaveform->SetNote(QStringLiteral("Cleaning %1 s of the sound with the removal value %2...")
                             .arg(QString::number(excerpt.length, 'f', 1), amountText));
  noisePlayer_->Preview(PreviewSteps(FfmpegPath, SoxPath, waveSource_, *selection, excerpt,
                                     amountText.toStdString(), files),
                        files, excerpt);
}

}  // namespace zun
