/*
 * Shares the window's layout sizes and the fixed texts that more than one page uses. The QString
 * constants are inline variables, so every file that includes this one sees the same single
 * object. The functions declared at the end build their lists in texts.cpp.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace zun {

inline constexpr int kClientWidth = 985;
// The pages are taller than designed by the room the noise page's waveform takes.
inline constexpr int kNoiseToolsHeight = 80;
// The designed height grows by the waveform room: 613 + 80 = 693.
inline constexpr int kClientHeight = 613 + kNoiseToolsHeight;
inline constexpr int kStatusHeight = 19;

namespace texts {

inline const QString kHelpEnglish = QStringLiteral("Help: How to use?");
inline const QString kHelpPortuguese = QStringLiteral("Ajuda: Como usar?");
// Used as the caption of the watermark page's image field.
inline const QString kWatermarkCaption = QStringLiteral(
    "Watermark to add: (please use an alpha PNG with the same dimensions of the video file)");
inline const QString kPortugueseNotice = QStringLiteral(
    "BR: A versão em português está planejada!\n"
    "Mas ela só vai sair se o pessoal colaborar\n"
    "apoiando ou patrocinando o programa.");
inline const QString kCrowdfundingNotice = QStringLiteral(
    "Progress indicators and more will be possible only if the crowdfunding campaign succeeds!");
inline const QString kExperimentalCaption = QStringLiteral("Experimental features activated");
inline const QString kExperimentalText = QStringLiteral(
    "Current development options are enabled for this session. They may not work well in this "
    "version. Those function will be working in next versions of Zun Video Tools. Please donate "
    "if you believe these functions will be useful!");

QString CreditLine();
QStringList Memo4Lines();
QStringList Memo5Lines();
QStringList PresetItems();
QStringList ResolutionItems();

}  // namespace texts
}  // namespace zun
