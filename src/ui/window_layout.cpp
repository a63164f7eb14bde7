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
#include "ui/join_page.h"
#include "ui/main_window.h"
#include "ui/noise_page.h"
#include "ui/texts.h"
#include "ui/tool_pages.h"
#include "ui/watermark_page.h"
#include "ui/widgets.h"

namespace zun {

namespace {

// A value may be typed, and reaches the encoder exactly as typed: no
// completion. Giving the combo its edit directly, rather than through
// setEditable, leaves its drop-down list to be built when first opened: that
// list and its item view are a good part of start-up's memory.
void MakeEditable(QComboBox* combo) {
  // The edit takes the combo's palette so it looks like the rest of the combo.
  auto* edit = new QLineEdit(combo);
  edit->setPalette(combo->palette());
  combo->setLineEdit(edit);
  combo->setCompleter(nullptr);
}

// A group's client area, below its caption, where its children sit.
QRect GroupContents(QGroupBox* group) {
  // The label and frame sub-controls are set so that the style can subtract the caption's height
  // from the frame when it works out the contents rectangle.
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents,
                                        group);
}

void ChainTabOrder(const std::vector<QWidget*>& order) {
  // Each pair makes Tab go from one control to the next: {a, b, c} gives a to b and b to c. Every
  // control must already exist when this runs.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// The texts go in when the page is first shown: laying them out in their own
// font is a good part of what start-up would cost (see FillMemo).
QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, int x, int w) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  // Lines wrap at the memo's width.
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A memo fills its parent's full height from the top.
  memo->setGeometry(x, 0, w, parent->height());
  return memo;
}

void FillMemo(QPlainTextEdit* memo, const QStringList& lines) {
  QFont font;
  // The font is the default face with a 21-design-pixel size, scaled the way the rest of the
  // design is.
  font.setPixelSize(Scaled(memo, 21));
  memo->setFont(font);
  memo->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace

// Order matters: the pages and BuildCommonOptions create the controls that ChainTabOrder links, so
// they come before it.
void TfrmZunVDT::BuildWindow() {
  // The design's area scrolls where the screen is smaller than the design.
  auto* area = new QScrollArea(this);
  area->setObjectName(QStringLiteral("clientArea"));
  area->setFrameShape(QFrame::NoFrame);
  // The client follows the viewport's size. Scroll bars appear only when the viewport is smaller
  // than the minimum size that FinishDesign sets.
  area->setWidgetResizable(true);
  setCentralWidget(area);
  auto* client = new QWidget;
  client->setObjectName(QStringLiteral("client"));
  // The status bar lies outside the scroll area, so its height is taken off the client's.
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
  // The pages are made without a parent; addTab reparents them into the tab widget.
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
  // Each page's accessible name is its tab's text.
  for (int i = 0; i < abas->count(); ++i) SetAccessible(abas->widget(i), abas->tabText(i));

  GroupBox1 = new QGroupBox(QStringLiteral(" Common options "), client);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(744, 112, 224, 384);
  // The accessible name is trimmed because the title is padded with spaces.
  SetAccessible(GroupBox1, GroupBox1->title().trimmed());

  Label31 = PlaceLabel(client, "Label31", texts::kPortugueseNotice, 749, 499, 234, 52);
  Label2 = PlaceLabel(client, "Label2", texts::CreditLine(), 21, 559 + kNoiseToolsHeight, 387, 16);
  Label14 = PlaceLabel(client, "Label14", texts::kCrowdfundingNotice, 472, 559 + kNoiseToolsHeight,
                       496, 16);

  status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("status"));
  statusText_ = new QLabel(status);
  statusText_->setObjectName(QStringLiteral("statusText"));
  statusText_->setTextFormat(Qt::PlainText);
  statusText_->setMinimumWidth(50);
  // An ignored horizontal policy keeps a long status text from widening the window; the label can
  // still shrink to 50 pixels.
  statusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  status->addWidget(statusText_, 1);
  status->setFixedHeight(kStatusHeight);
  SetAccessible(status, QStringLiteral("Status"));
  setStatusBar(status);

  watermarkPage = new WatermarkPage(this, abaWatermark);
  joinPage = new JoinPage(this, abaJoin);
  noisePage = new NoisePage(this, abaNoiseRemoval);
  BuildNewsPage();
  BuildCommonOptions();

  ChainTabOrder({abas,
                 watVideo,
                 Button7,
                 watVideoSalvar,
                 Button8,
                 watWatermark,
                 Button9,
                 btWatermarka,
                 Button14,
                 Button15,
                 joinVideosList,
                 Button21,
                 Button22,
                 Button23,
                 chkJoinWatermarka,
                 joinAddWatermark,
                 Button10,
                 Button25,
                 Button26,
                 videoSrc,
                 videoDest,
                 tempoStartRuido,
                 tempoEndRuido,
                 Button1,
                 Button2,
                 Button3,
                 chkDeletaTemporarios,
                 valorReducao,
                 Button12,
                 Button13,
                 noiseEhAudio,
                 noiseEhVideo,
                 Memo4,
                 Memo5,
                 txtResolution,
                 chkResize,
                 txtPreset,
                 saveH264,
                 qualidade,
                 Button11,
                 Button24});
  ToolPages::Add(this);
}

// Runs once the scale is known. It scales the whole client tree, then fixes what does not scale
// simply with it: the banner, the group box's client area, the minimum sizes and the text fitting.
void TfrmZunVDT::FinishDesign(double scale) {
  auto* client = Image1->parentWidget();
  ScaleDesign(client, scale);
  if (scale != 1.0) {
    // The banner is drawn at its own size, which scales with the design.
    const QImage banner = BuiltInBanner();
    // The banner is scaled from the built-in image rather than from the current pixmap, so it is
    // scaled only once.
    Image1->setPixmap(QPixmap::fromImage(
        banner.scaled(banner.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Image1->resize(Image1->width(), Image1->pixmap().height());
  }
  // The caption's height follows the font, not the scale.
  auto* contents = GroupBox1->findChild<QWidget*>(QStringLiteral("GroupBox1Client"));
  // At scale 1.0, BuildCommonOptions has already placed it from the same rectangle.
  if (scale != 1.0 && contents) contents->setGeometry(GroupContents(GroupBox1));
  // These minimums let the scroll area scroll rather than squeeze the design.
  client->setMinimumSize(Scaled(this, kClientWidth), Scaled(this, kClientHeight - kStatusHeight));
  status->setFixedHeight(Scaled(this, kStatusHeight));
  // FitTexts runs after scaling so that it measures the final fonts. It may widen Label31, which
  // the next step pulls left to x = min(x, minimum width - Scaled 2 - width); for example, a
  // 1000-wide client with a 240-wide label puts it at x 758 at most.
  FitTexts(client);
  // A wider font must not push the notice past the window's edge.
  Label31->move(std::min(Label31->x(), client->minimumWidth() - Scaled(this, 2) - Label31->width()),
                Label31->y());
}

void TfrmZunVDT::BuildNewsPage() {
  // The two memos lie side by side over the page's 712-pixel width: 0 to 352, and 352 to 712.
  Memo4 = MakeMemo(abaNews, "Memo4", 0, 352);
  Memo5 = MakeMemo(abaNews, "Memo5", 352, 360);
  SetAccessible(Memo4, QStringLiteral("Planned features"),
                QStringLiteral("Features planned for the author's own use"));
  SetAccessible(Memo5, QStringLiteral("Features planned with support"),
                QStringLiteral("Features planned if the crowdfunding campaign succeeds"));
  // Both memos are filled the first time the News page is shown, not at start-up.
  WhenFirstShown(abaNews, [this] {
    FillMemo(Memo4, texts::Memo4Lines());
    FillMemo(Memo5, texts::Memo5Lines());
  });
}

void TfrmZunVDT::BuildCommonOptions() {
  // The group's children go in this inner widget, so their design positions count from below the
  // caption. FinishDesign finds it by its object name.
  auto* g = new QWidget(GroupBox1);
  g->setObjectName(QStringLiteral("GroupBox1Client"));
  g->setGeometry(GroupContents(GroupBox1));

  Label7 =
      PlaceLabel(g, "Label7", QStringLiteral("Preset (faster or slower process?)"), 16, 8, 185, 16);
  txtPreset = new QComboBox(g);
  txtPreset->setObjectName(QStringLiteral("txtPreset"));
  // The edit is installed before items are added. NoInsert keeps typed values out of the list.
  MakeEditable(txtPreset);
  txtPreset->setInsertPolicy(QComboBox::NoInsert);
  txtPreset->addItems(texts::PresetItems());
  txtPreset->setCurrentIndex(5);
  txtPreset->setGeometry(16, 32, 176, 29);
  // Built from Label7's text, this gives the name "Preset" and the description "faster or slower
  // process?".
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
  // The slider runs from 0 to 51 with a tick at each step, starts at 23, and moves 2 per page
  // step.
  qualidade->setRange(0, 51);
  qualidade->setSingleStep(1);
  qualidade->setPageStep(2);
  qualidade->setTickPosition(QSlider::TicksBelow);
  qualidade->setTickInterval(1);
  qualidade->setValue(23);
  qualidade->setGeometry(16, 192, 184, 25);
  SetAccessible(qualidade, QStringLiteral("Quality setting"),
                QStringLiteral("Left: best video; higher size. Right: worst video; smaller size"));
  Label8 =
      PlaceLabel(g, "Label8", QStringLiteral("Left: best video; higher size"), 22, 232, 153, 16);
  Label9 =
      PlaceLabel(g, "Label9", QStringLiteral("Right: worst video; smaller size"), 22, 256, 170, 16);
  // The two buttons that end the group's tab order.
  Button11 = PlaceButton(g, "Button11", QStringLiteral("Reset all settings"), 24, 296, 168, 25);
  Button24 = PlaceButton(g, "Button24", QStringLiteral("Check new version..."), 24, 328, 168, 25);
}

}  // namespace zun
