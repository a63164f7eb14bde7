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
#include "ui/noise_page.h"
#include "ui/noise_player.h"
#include "ui/noise_waveform.h"
#include "ui/paths.h"
#include "ui/texts.h"
#include "ui/waveform_loader.h"
#include "ui/widgets.h"

namespace zun {

namespace {

// Button captions: while a sound plays, its button shows kStopText, and the finished handler puts
// both playing captions back.
const QString kFindText = QStringLiteral("Find noise");
const QString kPlayText = QStringLiteral("Play selection");
const QString kPreviewText = QStringLiteral("Preview cleaned");
const QString kStopText = QStringLiteral("Stop");

// Set on the removal value field and on its label, if the label exists.
const QString kAmountHint = QStringLiteral(
    "How much noise sox removes, from 0 to 1, measured against the noise sample.\n"
    "0.1 to 0.3 keeps speech natural; higher values remove more noise but add "
    "artefacts (a watery, metallic sound).\n"
    "Try a value with \"Preview cleaned\" before the long run.");

// Playhead refresh period, about 25 redraws a second while a sound plays.
constexpr int kPlayheadMs = 40;
// Length asked of PreviewExcerpt for the cleaned excerpt that the preview plays.
constexpr double kPreviewSeconds = 5.0;

// Size and time stamp: a file picked again after it changed is read again.
std::int64_t Stamp(const QFileInfo& info) {
  // Size and modification time are folded into one number, which SourceChanged compares to decide
  // whether to decode again. Example: 10 bytes give 10,000,030 plus the time in milliseconds.
  return info.size() * 1'000'003 + info.lastModified().toMSecsSinceEpoch();
}

}  // namespace

// Adds the three buttons and the waveform to the page, lays them out against the designer
// controls, creates the loader, player and playhead timer, and wires every signal; it runs once,
// before any of those members is used.
void NoisePage::BuildTools() {
  TfrmZunVDT* w = window_;
  QWidget* p = w->abaNoiseRemoval;
  // Beside the last, short warning, right-aligned with the buttons above.
  w->btFindNoise = PlaceButton(p, "btFindNoise", kFindText, 384, 376, 100, 25);
  // Designer layout: 100 px buttons 6 px apart, so the row ends at x 696.
  w->btPlayNoise = PlaceButton(p, "btPlayNoise", kPlayText, 490, 376, 100, 25);
  w->btPreviewNoise = PlaceButton(p, "btPreviewNoise", kPreviewText, 596, 376, 100, 25);
  w->btFindNoise->setToolTip(
      QStringLiteral("Select a stretch of 0.5 to 2 seconds where the sound is steady and quietest: "
                     "the noise sample."));
  w->btPlayNoise->setToolTip(QStringLiteral("Play the selected stretch. Click again to stop."));
  w->btPreviewNoise->setToolTip(QStringLiteral(
      "Play about 5 seconds after the selection, cleaned with the selection as the noise sample "
      "and the current removal value. Click again to stop."));
  // Sizes in proportion to the buttons', so that the tools scale with them.
  const double scale = w->btPreviewNoise->width() / 100.0;
  // Space between two buttons as actually placed: 596 - (589 + 1) = 6 with the design geometry.
  const int gap = w->btPreviewNoise->x() - (w->btPlayNoise->geometry().right() + 1);
  // A face wider than the design's widens the warning: the buttons then narrow.
  const int right = w->btPreviewNoise->geometry().right() + 1;
  // The row may start no further left than the first button or two gaps past Label17's right edge.
  const int room =
      right - std::max(w->btFindNoise->x(), w->Label17->geometry().right() + 1 + 2 * gap);
  // Example: right 696 and Label17 ending at 419 give a start of 432, room 264 and width 84 < 100.
  // The buttons go to x 432, 522 and 612, still ending at 696.
  if (const int width = (room - 2 * gap) / 3; width < w->btFindNoise->width()) {
    QPushButton* const row[] = {w->btFindNoise, w->btPlayNoise, w->btPreviewNoise};
    for (int i = 0; i < 3; ++i)
      row[i]->setGeometry(right - (3 - i) * width - (2 - i) * gap, row[i]->y(), width,
                          row[i]->height());
  }

  // The waveform takes the room the page gained below the warnings, as wide as
  // the fields and buttons above it.
  w->noiseWaveform = new NoiseWaveform(p);
  w->noiseWaveform->setObjectName(QStringLiteral("noiseWaveform"));
  w->noiseWaveform->setAccessibleName(QStringLiteral("Sound of the source"));
  w->noiseWaveform->setAccessibleDescription(
      QStringLiteral("Drag to choose the noise sample; Find noise chooses one for you"));
  // Starts at Label17's left edge, 7 scaled pixels below the buttons, spans to the row's right
  // edge and is 72 scaled pixels tall.
  w->noiseWaveform->setGeometry(w->Label17->x(),
                                w->btFindNoise->geometry().bottom() + 1 + qRound(7 * scale),
                                right - w->Label17->x(), qRound(72 * scale));

  // findChild returns null when the label is absent, and the if skips it.
  for (QWidget* widget : {static_cast<QWidget*>(w->valorReducao),
                          p->findChild<QWidget*>(QStringLiteral("valorReducaoLabel"))})
    if (widget) widget->setToolTip(kAmountHint);

  // The page is the connections' context: it goes before the controls do.
  QObject* context = this;
  waveformLoader_ = new WaveformLoader(this);
  // Owned by the page, so the destructor (stop, file removal) runs when the page goes.
  noisePlayer_ = new NoisePlayer(window_->TempDir, kFfplayPath, this);
  // Every player run goes into the window's tool log.
  noisePlayer_->logRun = [this](ToolLog::Entry entry) { window_->log_.Add(std::move(entry)); };
  playheadTimer_ = new QTimer(this);
  playheadTimer_->setInterval(kPlayheadMs);

  // Decoding progress goes straight to the busy text.
  connect(waveformLoader_, &WaveformLoader::progress, window_->noiseWaveform,
          &NoiseWaveform::SetBusySeconds);
  connect(waveformLoader_, &WaveformLoader::loaded, context,
          [this](const WaveformLoader::Result& result) {
            // The decode run is logged whatever its outcome.
            window_->log_.Add(result.run);
            switch (result.kind) {
              case WaveformLoader::Result::Kind::Sound:
                window_->noiseWaveform->ShowLevels(result.levels);
                break;
              case WaveformLoader::Result::Kind::NoSound:
                window_->noiseWaveform->ShowMessage(QStringLiteral("This file has no sound."));
                break;
              case WaveformLoader::Result::Kind::Failed:
                window_->noiseWaveform->ShowMessage(QStringLiteral("The sound cannot be shown. ") +
                                                    result.problem);
                break;
            }
            // Buttons enable only once the waveform reached the Sound state.
            UpdateToolButtons();
          });
  connect(window_->noiseWaveform, &NoiseWaveform::shown, context, [this] {
    // A load deferred while the waveform was hidden starts when it is first shown.
    if (wavePending_) SourceChanged();
  });
  connect(window_->noiseWaveform, &NoiseWaveform::selectionDragged, context,
          [this](double start, double length) {
            // WriteFields also sets the selection, so the fields and the drawing agree.
            WriteFields({start, length});
          });
  for (QLineEdit* field : {window_->tempoStartRuido, window_->tempoEndRuido})
    connect(field, &QLineEdit::textChanged, context, [this] {
      // Skips the echo of WriteFields' own setText; an unparsable entry leaves the drawn selection
      // as it was.
      if (writingFields_) return;
      if (const auto stretch = StretchFromFields(window_->tempoStartRuido->text().toStdString(),
                                                 window_->tempoEndRuido->text().toStdString()))
        window_->noiseWaveform->SetSelection(stretch);
    });
  // A typed path counts once the typing is done.
  connect(window_->videoSrc, &QLineEdit::editingFinished, context, [this] { SourceChanged(); });

  connect(window_->btFindNoise, &QPushButton::clicked, context,
          [this] { window_->Guarded([this] { FindNoiseClick(); }); });
  connect(window_->btPlayNoise, &QPushButton::clicked, context,
          [this] { window_->Guarded([this] { PlayClick(); }); });
  connect(window_->btPreviewNoise, &QPushButton::clicked, context,
          [this] { window_->Guarded([this] { PreviewClick(); }); });

  // Only the button of the kind that started shows Stop; the timer moves the playhead.
  connect(noisePlayer_, &NoisePlayer::started, context, [this](NoisePlayer::What what) {
    (what == NoisePlayer::What::Preview ? window_->btPreviewNoise : window_->btPlayNoise)
        ->setText(kStopText);
    playheadTimer_->start();
  });
  connect(noisePlayer_, &NoisePlayer::finished, context,
          [this](NoisePlayer::What, const QString& problem) {
            // Both captions are reset, because a parked request may have replaced the other kind.
            window_->btPlayNoise->setText(kPlayText);
            window_->btPreviewNoise->setText(kPreviewText);
            playheadTimer_->stop();
            window_->noiseWaveform->SetPlayhead(std::nullopt);
            // An empty problem clears any note, including the preview's "Cleaning..." note.
            window_->noiseWaveform->SetNote(problem);
          });
  connect(playheadTimer_, &QTimer::timeout, context, [this] {
    // A position exists only once the playing step runs, which ends the preview's cleaning stage.
    const auto position = noisePlayer_->Position();
    // The preview's note stands while its excerpt is being cleaned.
    if (position && noisePlayer_->playing() == NoisePlayer::What::Preview &&
        !window_->noiseWaveform->note().isEmpty())
      window_->noiseWaveform->SetNote({});
    window_->noiseWaveform->SetPlayhead(position);
  });

  // Shows whatever the fields already hold when the page is built.
  window_->noiseWaveform->SetSelection(
      StretchFromFields(window_->tempoStartRuido->text().toStdString(),
                        window_->tempoEndRuido->text().toStdString()));
  UpdateToolButtons();
}

void NoisePage::SourceChanged() {
  TfrmZunVDT* w = window_;
  const QString text = w->videoSrc->text();
  const std::string path = ToPath(text);
  const QFileInfo info(text);
  // -1 marks a path that is not an existing file.
  const std::int64_t stamp = info.isFile() ? Stamp(info) : -1;
  // Same path and stamp with nothing deferred: no new decode. A deferred load gets past this
  // check, because wavePending_ is still set.
  if (path == waveSource_ && stamp == waveStamp_ && !wavePending_) return;
  waveSource_ = path;
  waveStamp_ = stamp;
  // The old source's sound and decode are stopped before anything about the new one is shown.
  noisePlayer_->Stop();
  waveformLoader_->Cancel();
  // Cleared here; the branch below sets it again only if the decode is still deferred.
  wavePending_ = false;
  if (path.empty()) {
    w->noiseWaveform->ShowEmpty();
  } else if (!info.isFile()) {
    w->noiseWaveform->ShowMessage(QStringLiteral("The source file cannot be found."));
  } else {
    w->noiseWaveform->ShowBusy();
    // Reading costs a whole decode: only for a page the user can see.
    if (w->noiseWaveform->isVisible()) {
      waveformLoader_->Load(w->FfmpegPath, path);
    } else {
      wavePending_ = true;
    }
  }
  // After any of these, the state is not Sound, so the buttons go off until loaded arrives.
  UpdateToolButtons();
}

void NoisePage::UpdateToolButtons() {
  TfrmZunVDT* w = window_;
  // Only a waveform showing sound enables the tools.
  const bool sound = w->noiseWaveform->state() == NoiseWaveform::State::Sound;
  for (QPushButton* button : {w->btFindNoise, w->btPlayNoise, w->btPreviewNoise})
    button->setEnabled(sound);
}

void NoisePage::WriteFields(const TimeStretch& stretch) {
  TfrmZunVDT* w = window_;
  // FieldsForStretch gives the start and the length as text; the second field holds the length.
  const NoiseFields fields = FieldsForStretch(stretch);
  // Keeps the textChanged handlers from parsing the half-written fields back into the selection.
  writingFields_ = true;
  w->tempoStartRuido->setText(QString::fromStdString(fields.start));
  w->tempoEndRuido->setText(QString::fromStdString(fields.length));
  writingFields_ = false;
  w->noiseWaveform->SetSelection(stretch);
}

std::optional<TimeStretch> NoisePage::Selection() {
  TfrmZunVDT* w = window_;
  const auto stretch = StretchFromFields(w->tempoStartRuido->text().toStdString(),
                                         w->tempoEndRuido->text().toStdString());
  // A selection that ClipStretch cannot fit inside the shown duration counts as none.
  const auto inside = stretch ? ClipStretch(*stretch, w->noiseWaveform->duration()) : std::nullopt;
  if (!inside)
    w->noiseWaveform->SetNote(QStringLiteral(
        "Select a stretch of the sound first: drag across the waveform, or type its start and "
        "length."));
  return inside;
}

void NoisePage::FindNoiseClick() {
  TfrmZunVDT* w = window_;
  const SoundLevels* levels = w->noiseWaveform->levels();
  // No levels means no sound is shown, so there is nothing to search.
  if (!levels) return;
  const NoiseSearch search = FindNoise(*levels);
  switch (search.outcome) {
    case NoiseSearch::Outcome::Found:
      // Clears an earlier failure note before the found stretch is written.
      w->noiseWaveform->SetNote({});
      WriteFields(search.stretch);
      break;
    case NoiseSearch::Outcome::TooShort:
      w->noiseWaveform->SetNote(
          QStringLiteral("The sound is too short to find a noise-only stretch in it."));
      break;
    case NoiseSearch::Outcome::Silent:
      w->noiseWaveform->SetNote(QStringLiteral(
          "The sound is digital silence throughout: there is no noise to take a sample of."));
      break;
    case NoiseSearch::Outcome::Unsteady:
      w->noiseWaveform->SetNote(QStringLiteral(
          "No steady, quiet stretch found. Drag across a stretch that holds only noise."));
      break;
  }
}

void NoisePage::PlayClick() {
  TfrmZunVDT* w = window_;
  // A second click stops the sound. While a preview plays, the request below is parked by the
  // player until the preview has stopped.
  if (noisePlayer_->playing() == NoisePlayer::What::Selection) {
    noisePlayer_->Stop();
    return;
  }
  const auto selection = Selection();
  if (!selection) return;
  w->noiseWaveform->SetNote({});
  // Plays waveSource_, the file the waveform was read from, not whatever the source field holds
  // now.
  noisePlayer_->PlaySelection(waveSource_, *selection);
}

void NoisePage::PreviewClick() {
  TfrmZunVDT* w = window_;
  if (noisePlayer_->playing() == NoisePlayer::What::Preview) {
    noisePlayer_->Stop();
    return;
  }
  const auto selection = Selection();
  if (!selection) return;
  const QString amountText = w->valorReducao->text().trimmed();
  bool number = false;
  const double amount = amountText.toDouble(&number);
  // The trimmed text must parse as a number in 0..1 for the check; that text itself, not the
  // parsed value, goes to PreviewSteps.
  if (!number || amount < 0 || amount > 1) {
    w->noiseWaveform->SetNote(
        QStringLiteral("For a preview, the removal value must be a number from 0 to 1."));
    return;
  }
  const TimeStretch excerpt =
      PreviewExcerpt(*selection, w->noiseWaveform->duration(), kPreviewSeconds);
  const PreviewFiles files = PreviewPaths(w->TempDir);
  // Example: a 5 s excerpt and "0.2" show "Cleaning 5.0 s of the sound with the removal value
  // 0.2..."; the playhead tick clears it once playing starts.
  w->noiseWaveform->SetNote(
      QStringLiteral("Cleaning %1 s of the sound with the removal value %2...")
          .arg(QString::number(excerpt.length, 'f', 1), amountText));
  noisePlayer_->Preview(PreviewSteps(w->FfmpegPath, w->SoxPath, waveSource_, *selection, excerpt,
                                     amountText.toStdString(), files),
                        files, excerpt);
}

}  // namespace zun
