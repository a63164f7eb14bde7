/*
 * Copies the encoding controls into the window's option fields and builds encoder arguments from a
 * snapshot of those fields. ReadCommonOptions must therefore run before either build. The file
 * also keeps the quality label in step with its slider and resets the controls.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "ui/main_window.h"

namespace zun {

void TfrmZunVDT::ReadCommonOptions() {
  ForceX264 = saveH264->isChecked();
  PresetValue = txtPreset->currentText().toStdString();
  ResizeVideo = chkResize->isChecked();
  ResolutionValue = txtResolution->currentText().toStdString();
  // The slider value is stored as decimal text, so 23 becomes "23".
  QualityValue = std::to_string(qualidade->value());
}

CommonOptions TfrmZunVDT::CommonSnapshot() const {
  return {ForceX264, PresetValue, ResizeVideo, ResolutionValue, QualityValue};
}

void TfrmZunVDT::BuildQualityArgs() { EncoderOptions = zun::BuildQualityArgs(CommonSnapshot()); }

void TfrmZunVDT::BuildEncoderArgs() { EncoderOptions = zun::BuildEncoderArgs(CommonSnapshot()); }

void TfrmZunVDT::qualidadeChange() { labelQualidade->setText(QString::number(qualidade->value())); }

void TfrmZunVDT::Button11Click() {
  // Puts the controls to fixed values; the option fields change only at the next
  // ReadCommonOptions.
  txtPreset->setCurrentText(QStringLiteral("medium"));
  saveH264->setChecked(true);
  qualidade->setValue(23);
  chkResize->setChecked(false);
  txtResolution->setCurrentText(QStringLiteral("1280x720"));
  valorReducao->setText(QStringLiteral("0.21"));
  tempoStartRuido->setText(QStringLiteral("00:00:00"));
  tempoEndRuido->setText(QStringLiteral("00:00:01"));
  chkDeletaTemporarios->setChecked(true);
  chkJoinWatermarka->setChecked(false);
}

}  // namespace zun
