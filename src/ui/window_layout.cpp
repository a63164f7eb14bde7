// Builds the window's controls at their design places.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>

#include "ui/artwork.h"
#include "ui/join_list.h"
#include "ui/main_window.h"
#include "ui/texts.h"
#include "ui/tool_pages.h"
#include "ui/widgets.h"

namespace zun {

namespace {

void DescribeHelpButtons(QPushButton* english, QPushButton* portuguese, const QString& topic) {
  SetAccessible(english, english->text(),
                QStringLiteral("Opens the help page on %1 in the web browser").arg(topic));
  SetAccessible(
      portuguese, portuguese->text(),
      QStringLiteral("Opens the help page on %1 in Portuguese in the web browser").arg(topic));
}

// A value may be typed, and reaches the encoder exactly as typed: no
// completion. Giving the combo its edit directly, rather than through
// setEditable, leaves its drop-down list to be built when first opened: that
// list and its item view are a good part of start-up's memory.
void MakeEditable(QComboBox* combo) {
  auto* edit = new QLineEdit(combo);
  edit->setPalette(combo->palette());
  combo->setLineEdit(edit);
  combo->setCompleter(nullptr);
}

// A group's client area, below its caption, where its children sit.
QRect GroupContents(QGroupBox* group) {
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents,
                                        group);
}

void ChainTabOrder(const std::vector<QWidget*>& order) {
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// The texts go in when the page is first shown: laying them out in their own
// font is a good part of what start-up would cost (see FillMemo).
QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, int x, int w) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memo->setGeometry(x, 0, w, parent->height());
  return memo;
}

void FillMemo(QPlainTextEdit* memo, const QStringList& lines) {
  QFont font;
  font.setPixelSize(Scaled(memo, 21));
  memo->setFont(font);
  memo->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace

void TfrmZunVDT::BuildWindow() {
  // The design's area scrolls where the screen is smaller than the design.
  auto* area = new QScrollArea(this);
  area->setObjectName(QStringLiteral("clientArea"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  setCentralWidget(area);
  auto* client = new QWidget;
  client->setObjectName(QStringLiteral("client"));
  client->resize(kClientWidth, kClientHeight - kStatusHeight);
  area->setWidget(client);

  Image1 = new QLabel(client);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(QPixmap::fromImage(BuiltInBanner()));
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setGeometry(0, 0, kClientWidth, 90);
  SetAccessible(Image1, QStringLiteral("Zun Video Tools"), QStringLiteral("Banner"));

  abas = new QTabWidget(client);
  abas->setObjectName(QStringLiteral("abas"));
  abas->setGeometry(16, 96, 720, 448 + kNoiseToolsHeight);
  abaWatermark = new QWidget;
  abaWatermark->setObjectName(QStringLiteral("abaWatermark"));
  abaJoin = new QWidget;
  abaJoin->setObjectName(QStringLiteral("abaJoin"));
  abaNoiseRemoval = new QWidget;
  abaNoiseRemoval->setObjectName(QStringLiteral("abaNoiseRemoval"));
  abaNews = new QWidget;
  abaNews->setObjectName(QStringLiteral("abaNews"));
  abas->addTab(abaWatermark, QStringLiteral("Watermark"));
  abas->addTab(abaJoin, QStringLiteral("Join videos"));
  abas->addTab(abaNoiseRemoval, QStringLiteral("Noise Removal"));
  abas->addTab(abaNews, QStringLiteral("Planned features / O que terá"));
  for (QWidget* page : {abaWatermark, abaJoin, abaNoiseRemoval, abaNews})
    page->resize(712, 411 + kNoiseToolsHeight);
  SetAccessible(abas, QStringLiteral("Jobs"));
  for (int i = 0; i < abas->count(); ++i) SetAccessible(abas->widget(i), abas->tabText(i));

  GroupBox1 = new QGroupBox(QStringLiteral(" Common options "), client);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(744, 112, 224, 384);
  SetAccessible(GroupBox1, GroupBox1->title().trimmed());

  Label31 = PlaceLabel(client, "Label31", texts::kPortugueseNotice, 749, 499, 234, 52);
  Label2 =
      PlaceLabel(client, "Label2", texts::CreditLine(), 21, 559 + kNoiseToolsHeight, 387, 16);
  Label14 = PlaceLabel(client, "Label14", texts::kCrowdfundingNotice, 472,
                       559 + kNoiseToolsHeight, 496, 16);

  status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("status"));
  statusText_ = new QLabel(status);
  statusText_->setObjectName(QStringLiteral("statusText"));
  statusText_->setTextFormat(Qt::PlainText);
  statusText_->setMinimumWidth(50);
  statusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  status->addWidget(statusText_, 1);
  status->setFixedHeight(kStatusHeight);
  SetAccessible(status, QStringLiteral("Status"));
  setStatusBar(status);

  BuildWatermarkPage();
  BuildJoinPage();
  BuildNoisePage();
  BuildNewsPage();
  BuildCommonOptions();

  ChainTabOrder({abas,
                 watVideo, Button7, watVideoSalvar, Button8, watWatermark, Button9, btWatermarka,
                 Button14, Button15,
                 joinVideosList, Button21, Button22, Button23, chkJoinWatermarka, joinAddWatermark,
                 Button10, Button25, Button26,
                 videoSrc, videoDest, tempoStartRuido, tempoEndRuido, Button1, Button2, Button3,
                 chkDeletaTemporarios, valorReducao, Button12, Button13, noiseEhAudio,
                 noiseEhVideo,
                 Memo4, Memo5,
                 txtResolution, chkResize, txtPreset, saveH264, qualidade, Button11, Button24});
  ToolPages::Add(this);
}

void TfrmZunVDT::FinishDesign(double scale) {
  auto* client = Image1->parentWidget();
  ScaleDesign(client, scale);
  if (scale != 1.0) {
    // The banner is drawn at its own size, which scales with the design.
    const QImage banner = BuiltInBanner();
    Image1->setPixmap(QPixmap::fromImage(
        banner.scaled(banner.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Image1->resize(Image1->width(), Image1->pixmap().height());
  }
  // The caption's height follows the font, not the scale.
  auto* contents = GroupBox1->findChild<QWidget*>(QStringLiteral("GroupBox1Client"));
  if (scale != 1.0 && contents) contents->setGeometry(GroupContents(GroupBox1));
  client->setMinimumSize(Scaled(this, kClientWidth), Scaled(this, kClientHeight - kStatusHeight));
  status->setFixedHeight(Scaled(this, kStatusHeight));
  FitTexts(client);
  // A wider font must not push the notice past the window's edge.
  Label31->move(std::min(Label31->x(), client->minimumWidth() - Scaled(this, 2) - Label31->width()),
                Label31->y());
}

void TfrmZunVDT::BuildWatermarkPage() {
  QWidget* p = abaWatermark;
  Label4 = PlaceLabel(p, "Label4", QStringLiteral("This function adds a watermark to your entire video."),
                      24, 21, 331, 16, Look::Sans13Bold);
  Label12 = PlaceLabel(p, "Label12",
                       QStringLiteral("Protect your work, show your brand... With a watermark!"), 24,
                       48, 326, 16, Look::Sans13);
  Button14 = PlaceButton(p, "Button14", texts::kHelpEnglish, 536, 16, 160, 25);
  Button15 = PlaceButton(p, "Button15", texts::kHelpPortuguese, 536, 56, 160, 25);
  DescribeHelpButtons(Button14, Button15, QStringLiteral("watermark"));
  watVideo = PlaceLabelledEdit(p, "watVideo", QStringLiteral("Original video file:"), 24, 106,
                               552, 23);
  Button7 = PlaceButton(p, "Button7", QStringLiteral("Open file..."), 592, 106, 104, 25);
  watVideoSalvar = PlaceLabelledEdit(p, "watVideoSalvar", QStringLiteral("Save new video as:"),
                                     24, 168, 552, 23);
  Button8 = PlaceButton(p, "Button8", QStringLiteral("Save as..."), 592, 168, 104, 25);
  watWatermark = PlaceLabelledEdit(p, "watWatermark", texts::kWatermarkCaption, 24, 232, 552, 23);
  Button9 = PlaceButton(p, "Button9", QStringLiteral("Load image..."), 592, 232, 104, 25);
  btWatermarka = PlaceButton(p, "btWatermarka", QStringLiteral("Create watermarked video!"), 464,
                             272, 232, 49, true);
  Label18 = PlaceLabel(p, "Label18", QStringLiteral("DEV. VERSION WARNING: WORK IN PROGRESS"), 24,
                       328, 265, 15, Look::BoldRed);
  Label19 = PlaceLabel(p, "Label19",
                       QStringLiteral("THE FINAL FILE SIZE MAYBE HIGHER THAN INPUT. TRY TO CHANGE "
                                      "QUALITY SETTING A LITTLE BIT."),
                       24, 352, 554, 15, Look::BoldRed);
  Label20 = PlaceLabel(p, "Label20",
                       QStringLiteral("INSTEAD OF DEFAULT, SELEC PRESET \"SLOW\" AND QUALITY ABOVE 23."),
                       24, 376, 397, 15, Look::BoldRed);
}

void TfrmZunVDT::BuildJoinPage() {
  QWidget* p = abaJoin;
  Label33 = PlaceLabel(
      p, "Label33",
      QStringLiteral("You can join video files to a single video without opening a video editor!"),
      // Its design box reaches under the help buttons; the text must end before them.
      24, 21, 536 - 24 - 6, 18, Look::Sans13Bold);
  Label34 = PlaceLabel(p, "Label34", QStringLiteral("Just add the videos and click to save the new..."),
                       24, 48, 306, 18, Look::Sans13);
  Label35 = PlaceLabel(
      p, "Label35",
      QStringLiteral("All videos must be in the same size! Do not try mixing 1080p with 720p, etc."),
      24, 72, 500, 18, Look::Sans13);
  Button26 = PlaceButton(p, "Button26", texts::kHelpEnglish, 536, 16, 160, 25);
  Button25 = PlaceButton(p, "Button25", texts::kHelpPortuguese, 536, 56, 160, 25);
  DescribeHelpButtons(Button26, Button25, QStringLiteral("joining videos"));
  joinVideosList = new JoinList(p);
  joinVideosList->setObjectName(QStringLiteral("joinVideosList"));
  joinVideosList->setGeometry(24, 112, 496, 168);
  SetAccessible(joinVideosList, QStringLiteral("Videos to join"),
                QStringLiteral("In the order they are joined. Drop files here; Delete removes the "
                               "selected video."));
  Button21 = PlaceButton(p, "Button21", QStringLiteral("Add videos..."), 536, 112, 160, 25);
  Button22 = PlaceButton(p, "Button22", QStringLiteral("Join to single video"), 536, 151, 160, 41,
                         true);
  Button23 = PlaceButton(p, "Button23", QStringLiteral("Clear list"), 536, 255, 160, 25);
  chkJoinWatermarka = PlaceCheckBox(p, "chkJoinWatermarka",
                                    QStringLiteral("Add a watermark to the joined video (this will "
                                                   "be done automatically in a separate step)"),
                                    24, 304, 504, 26, false);
  joinAddWatermark = PlaceLabelledEdit(p, "joinAddWatermark", texts::kWatermarkCaption, 24, 352,
                                       552, 25);
  Button10 = PlaceButton(p, "Button10", QStringLiteral("Load image..."), 592, 352, 104, 25);
  Label37 = PlaceLabel(p, "Label37",
                       QStringLiteral("THIS FUNCTION MAY NOT WORK WITH ALL FILES YET; SOME FILES "
                                      "WORK, SOME DON'T... THIS WILL BE FIXED SOON."),
                       24, 392, 668, 16, Look::BoldRed);
}

void TfrmZunVDT::BuildNoisePage() {
  QWidget* p = abaNoiseRemoval;
  Label1 = PlaceLabel(p, "Label1",
                      QStringLiteral("This tool removes noise from audio/video using ffmpeg and sox."),
                      24, 21, 406, 16, Look::Sans13Bold);
  Label13 = PlaceLabel(p, "Label13",
                       QStringLiteral("Don't have an expensive microphone? Use this tool instead!"),
                       24, 48, 342, 16, Look::Sans13);
  Button12 = PlaceButton(p, "Button12", texts::kHelpEnglish, 536, 16, 160, 25);
  Button13 = PlaceButton(p, "Button13", texts::kHelpPortuguese, 536, 56, 160, 25);
  DescribeHelpButtons(Button12, Button13, QStringLiteral("noise removal"));
  videoSrc = PlaceLabelledEdit(p, "videoSrc",
                               QStringLiteral("Source file (any audio or video supported by ffmpeg)"),
                               24, 112, 552, 23);
  Button1 = PlaceButton(p, "Button1", QStringLiteral("Open file..."), 592, 112, 104, 25);
  videoDest = PlaceLabelledEdit(p, "videoDest",
                                QStringLiteral("Destination file (change extension for conversion)"),
                                24, 160, 552, 23);
  Button2 = PlaceButton(p, "Button2", QStringLiteral("Save as..."), 592, 160, 104, 25);
  chkDeletaTemporarios = PlaceCheckBox(
      p, "chkDeletaTemporarios", QStringLiteral("Delete temporary files once finished (recommended)"),
      24, 192, 298, 19, true);
  Label30 = PlaceLabel(p, "Label30", QStringLiteral("File type:"), 528, 208, 54, 16, Look::Sans13);
  noiseEhVideo = new QRadioButton(QStringLiteral("Video"), p);
  noiseEhVideo->setObjectName(QStringLiteral("noiseEhVideo"));
  noiseEhVideo->setGeometry(600, 197, 50, 19);
  noiseEhVideo->setChecked(true);
  noiseEhAudio = new QRadioButton(QStringLiteral("Audio"), p);
  noiseEhAudio->setObjectName(QStringLiteral("noiseEhAudio"));
  noiseEhAudio->setGeometry(600, 220, 52, 19);
  for (QRadioButton* type : {noiseEhVideo, noiseEhAudio}) {
    FitWidthToText(type);
    SetAccessible(type, type->text(), QStringLiteral("File type of the source"));
  }
  Label3 = PlaceLabel(
      p, "Label3",
      QStringLiteral("Select the interval where there are only noise for profile generation:"), 24,
      224, 352, 15);
  tempoStartRuido = PlaceLabelledEdit(p, "tempoStartRuido", QStringLiteral("Noise start time:"),
                                      24, 272, 160, 23, QStringLiteral("00:00:00"));
  tempoEndRuido = PlaceLabelledEdit(p, "tempoEndRuido", QStringLiteral("Noise end time:"), 200,
                                    272, 160, 23, QStringLiteral("00:00:01"));
  valorReducao = PlaceLabelledEdit(p, "valorReducao", QStringLiteral("Removal value:"), 376, 272,
                                   144, 23, QStringLiteral("0.21"));
  Button3 = PlaceButton(p, "Button3", QStringLiteral("Remove noise!"), 536, 264, 160, 40, true);
  Label29 = PlaceLabel(p, "Label29",
                       QStringLiteral("NOTICE: VIDEO QUALITY HERE IS NOT OK YET ON WINDOWS. YOU MAY "
                                      "USE IT WITH AUDIO FILES! WAV..."),
                       24, 304, 592, 15, Look::BoldRed);
  Label15 = PlaceLabel(p, "Label15",
                       QStringLiteral("DEV. VERSION WARNING: WORK IN PROGRESS - NO SUPPORT FOR MP3 "
                                      "AUDIO FOR NOW, USE WAV OR VIDEO"),
                       24, 328, 624, 15, Look::BoldRed);
  Label16 = PlaceLabel(p, "Label16",
                       QStringLiteral("THE CONVERTED VIDEO WILL HAVE A GOOD AUDIO, BUT NOT A GOOD "
                                      "IMAGE YET ON WINDOWS."),
                       24, 352, 551, 15, Look::BoldRed);
  Label17 = PlaceLabel(p, "Label17",
                       QStringLiteral("THIS WILL BE FIXED AS SOON AS POSSIBLE IN NEXT UPDATES!"), 24,
                       376, 350, 15, Look::BoldRed);
  BuildNoiseTools();
}

void TfrmZunVDT::BuildNewsPage() {
  Memo4 = MakeMemo(abaNews, "Memo4", 0, 352);
  Memo5 = MakeMemo(abaNews, "Memo5", 352, 360);
  SetAccessible(Memo4, QStringLiteral("Planned features"),
                QStringLiteral("Features planned for the author's own use"));
  SetAccessible(Memo5, QStringLiteral("Features planned with support"),
                QStringLiteral("Features planned if the crowdfunding campaign succeeds"));
  WhenFirstShown(abaNews, [this] {
    FillMemo(Memo4, texts::Memo4Lines());
    FillMemo(Memo5, texts::Memo5Lines());
  });
}

void TfrmZunVDT::BuildCommonOptions() {
  auto* g = new QWidget(GroupBox1);
  g->setObjectName(QStringLiteral("GroupBox1Client"));
  g->setGeometry(GroupContents(GroupBox1));

  Label7 = PlaceLabel(g, "Label7", QStringLiteral("Preset (faster or slower process?)"), 16, 8, 185,
                      16);
  txtPreset = new QComboBox(g);
  txtPreset->setObjectName(QStringLiteral("txtPreset"));
  MakeEditable(txtPreset);
  txtPreset->setInsertPolicy(QComboBox::NoInsert);
  txtPreset->addItems(texts::PresetItems());
  txtPreset->setCurrentIndex(5);
  txtPreset->setGeometry(16, 32, 176, 29);
  SetAccessibleCaption(txtPreset, Label7->text());
  chkResize = PlaceCheckBox(g, "chkResize", QStringLiteral("Resize video"), 16, 72, 97, 26, false);
  txtResolution = new QComboBox(g);
  txtResolution->setObjectName(QStringLiteral("txtResolution"));
  MakeEditable(txtResolution);
  txtResolution->setInsertPolicy(QComboBox::NoInsert);
  txtResolution->addItems(texts::ResolutionItems());
  txtResolution->setCurrentIndex(0);
  txtResolution->setGeometry(16, 96, 128, 29);
  SetAccessible(txtResolution, QStringLiteral("Resolution"),
                QStringLiteral("Width x height of the resized video, used when Resize video is "
                               "ticked"));
  saveH264 = PlaceCheckBox(g, "saveH264", QStringLiteral("Force libx264"), 16, 136, 102, 26, true);
  Label6 = PlaceLabel(g, "Label6", QStringLiteral("Quality setting:"), 22, 166, 85, 16);
  // Room for "51" in any face: the design's 17 pixels fit only narrow digits.
  labelQualidade = PlaceLabel(g, "labelQualidade", QString(), 176, 168, 24, 16);
  qualidade = new QSlider(Qt::Horizontal, g);
  qualidade->setObjectName(QStringLiteral("qualidade"));
  qualidade->setRange(0, 51);
  qualidade->setSingleStep(1);
  qualidade->setPageStep(2);
  qualidade->setTickPosition(QSlider::TicksBelow);
  qualidade->setTickInterval(1);
  qualidade->setValue(23);
  qualidade->setGeometry(16, 192, 184, 25);
  SetAccessible(qualidade, QStringLiteral("Quality setting"),
                QStringLiteral("Left: best video; higher size. Right: worst video; smaller size"));
  Label8 = PlaceLabel(g, "Label8", QStringLiteral("Left: best video; higher size"), 22, 232, 153, 16);
  Label9 = PlaceLabel(g, "Label9", QStringLiteral("Right: worst video; smaller size"), 22, 256, 170,
                      16);
  Button11 = PlaceButton(g, "Button11", QStringLiteral("Reset all settings"), 24, 296, 168, 25);
  Button24 = PlaceButton(g, "Button24", QStringLiteral("Check new version..."), 24, 328, 168, 25);
}

}  // namespace zun
