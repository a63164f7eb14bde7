/*
 * Paints the program's artwork with QPainter: a 984 x 90 banner, a round glass badge holding a
 * paw, and a multi-size QIcon made from that badge. DrawBanner first fills a gradient background
 * and a hatched strip along the bottom. It then puts the badge at the right edge and lays out the
 * title block, a separator and the preview block from left to right, each placed from where the
 * one before it ended. DrawAppIcon paints the same DrawBadge onto a transparent 256-pixel square,
 * and AppIcon scales that one image down to every size in kIconSizes.
 */
#include "ui/artwork.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <array>

namespace zun {

namespace {

constexpr int kBannerWidth = 984;
constexpr int kBannerHeight = 90;
// The hatched strip takes the bottom 8 rows, which leaves 82 rows of content above it.
constexpr int kStripHeight = 8;
constexpr int kIconSize = 256;

const QColor kTitleBlueTop(0x2b, 0x7b, 0xe4);
const QColor kTitleBlueBottom(0x12, 0x4a, 0xa8);
const QColor kStripBlue(0x0e, 0x2c, 0x68);
const QColor kHatchBlue(0x2d, 0x5c, 0xad);
const QColor kSloganRed(0xc6, 0x1f, 0x1f);
const QColor kPawBlack(0x10, 0x12, 0x18);

// The main pad: wide at the bottom with a shallow dip between two lobes, like a real paw.
QPainterPath MainPadPath(QPointF centre, qreal halfWidth, qreal halfHeight) {
  const qreal a = halfWidth;
  const qreal b = halfHeight;
  // Built around the origin in units of a and b, starting at the top centre and running clockwise
  // on screen (y grows downward): right side, right lobe at y = b, the dip raised to 0.86 b at x =
  // 0, left lobe, and back to the top; the final translate moves it onto centre.
  QPainterPath path(QPointF(0, -b));
  path.cubicTo(0.55 * a, -b, a, -0.15 * b, a, 0.35 * b);
  path.cubicTo(a, 0.85 * b, 0.7 * a, b, 0.4 * a, b);
  path.cubicTo(0.2 * a, b, 0.12 * a, 0.86 * b, 0, 0.86 * b);
  path.cubicTo(-0.12 * a, 0.86 * b, -0.2 * a, b, -0.4 * a, b);
  path.cubicTo(-0.7 * a, b, -a, 0.85 * b, -a, 0.35 * b);
  path.cubicTo(-a, -0.15 * b, -0.55 * a, -b, 0, -b);
  path.translate(centre);
  return path;
}

QPainterPath ToePath(QPointF centre, qreal width, qreal height, qreal degrees) {
  QPainterPath toe;
  // The ellipse is built at the origin so that the rotation turns it about its own centre; the
  // transform rotates points first and translates them after.
  toe.addEllipse(QPointF(0, 0), width / 2, height / 2);
  QTransform turn;
  turn.translate(centre.x(), centre.y());
  turn.rotate(degrees);
  return turn.map(toe);
}

}  // namespace

// Lengths are fractions of the inner disc's radius so the paw scales with the badge.
QPainterPath PawPath(QPointF c, qreal r) {
  // The pad sits 0.24 r below the centre; with r = 100 it is 80 wide and 62 tall.
  QPainterPath paw = MainPadPath(c + QPointF(0, 0.24 * r), 0.40 * r, 0.31 * r);
  struct Toe {
    qreal x, y, w, h, degrees;
  };
  // Four toes mirrored about the vertical axis, with x, y, w and h as fractions of r: the outer
  // pair sits lower and turns by ±32 degrees, the inner pair sits higher and turns by ±10.
  constexpr std::array<Toe, 4> kToes{{
      {-0.56, -0.10, 0.25, 0.33, -32},
      {-0.21, -0.40, 0.27, 0.36, -10},
      {0.21, -0.40, 0.27, 0.36, 10},
      {0.56, -0.10, 0.25, 0.33, 32},
  }};
  for (const Toe& toe : kToes) {
    paw.addPath(ToePath(c + QPointF(toe.x * r, toe.y * r), toe.w * r, toe.h * r, toe.degrees));
  }
  // Winding fill keeps overlapping subpaths filled, so a toe that overlaps the pad or another toe
  // leaves no hole.
  paw.setFillRule(Qt::WindingFill);
  return paw;
}

namespace {

void DrawGloss(QPainter& p, const QRectF& box, int alpha) {
  // Fades out before the ellipse's lower edge so the highlight has no hard bottom line.
  QLinearGradient gloss(box.topLeft(), box.bottomLeft());
  // Alpha is full at the top, a third at 55 % and zero from 90 % down; with alpha 210 the middle
  // stop is 70.
  gloss.setColorAt(0, QColor(255, 255, 255, alpha));
  gloss.setColorAt(0.55, QColor(255, 255, 255, alpha / 3));
  gloss.setColorAt(0.9, QColor(255, 255, 255, 0));
  p.setBrush(gloss);
  // Uses whatever pen the caller has set; DrawBadge sets Qt::NoPen first, so the ellipse gets no
  // outline.
  p.drawEllipse(box);
}

void DrawBadge(QPainter& p, const QRectF& box) {
  // The save and restore around the clip, pens, brushes and antialiasing set here give the painter
  // back to the caller unchanged.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = box.center();
  const qreal outer = box.width() / 2;
  // The glass disc is 86 % of the outer radius, and the ring outside it is the rim; for a 76-pixel
  // badge, outer is 38 and inner about 32.7.
  const qreal inner = outer * 0.86;

  // A light rim, brighter at the top as if lit from above.
  QLinearGradient rim(box.topLeft(), box.bottomLeft());
  rim.setColorAt(0, QColor(0xcd, 0xe6, 0xff));
  rim.setColorAt(0.5, QColor(0x8d, 0xc0, 0xf7));
  rim.setColorAt(1, QColor(0x4a, 0x86, 0xd6));
  // The outline scales with the badge but never goes under one pixel: the 76-pixel banner badge
  // gives 38 × 0.025 = 0.95, so 1.0, and the 248-pixel icon badge gives 3.1.
  p.setPen(QPen(QColor(0x16, 0x47, 0x94), std::max<qreal>(1.0, outer * 0.025)));
  p.setBrush(rim);
  // The radius is cut by half the pen width so the stroke, which is centred on the path, stays
  // inside the box.
  p.drawEllipse(c, outer - p.pen().widthF() / 2, outer - p.pen().widthF() / 2);

  // The focal point is raised 0.45 inner above the centre so the bright spot sits high, and the
  // 1.15 radius carries the gradient past the disc's edge.
  QRadialGradient body(c, inner * 1.15, c - QPointF(0, inner * 0.45));
  body.setColorAt(0, QColor(0x74, 0xbb, 0xff));
  body.setColorAt(0.5, QColor(0x25, 0x74, 0xdc));
  body.setColorAt(1, QColor(0x0b, 0x3a, 0x92));
  p.setPen(QPen(QColor(0x1a, 0x4f, 0xa3), std::max<qreal>(0.75, outer * 0.012)));
  p.setBrush(body);
  p.drawEllipse(c, inner, inner);

  // Strong gloss on the glass, then the paw, then a faint pass so the paw still looks under glass
  // without its toes turning grey.
  QPainterPath disc;
  disc.addEllipse(c, inner, inner);
  // Clipping to the glass disc keeps the gloss and the paw from spilling onto the rim.
  p.setClipPath(disc);
  p.setPen(Qt::NoPen);
  // The gloss covers the upper part of the disc: 1.6 inner wide and 0.96 inner tall, with its top
  // 0.97 inner above centre.
  const QRectF glossBox(c.x() - inner * 0.8, c.y() - inner * 0.97, inner * 1.6, inner * 0.96);
  DrawGloss(p, glossBox, 210);
  p.setBrush(kPawBlack);
  // Sized from the inner radius, so PawPath's fractions are fractions of the glass, and nudged
  // down by 5 % of it.
  p.drawPath(PawPath(c + QPointF(0, inner * 0.05), inner));
  DrawGloss(p, glossBox, 60);
  p.restore();
}

// Shrinks the font until the text fits, so the layout holds whatever font "Sans" resolves to.
QFont FitFont(QFont font, const QString& text, int maxWidth, int minPixelSize) {
  // Steps down one pixel at a time and stops at minPixelSize even if the text still overflows; it
  // needs a pixel-sized font, because a point-sized one reports -1 and the loop never runs.
  while (font.pixelSize() > minPixelSize && QFontMetrics(font).horizontalAdvance(text) > maxWidth) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

QFont SansFont(int pixelSize, QFont::Weight weight) {
  QFont font(QStringLiteral("Sans"));
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

void DrawBackground(QPainter& p, int contentHeight) {
  QLinearGradient sky(0, 0, 0, contentHeight);
  sky.setColorAt(0, QColor(0xff, 0xff, 0xff));
  sky.setColorAt(1, QColor(0xe4, 0xed, 0xf8));
  p.fillRect(0, 0, kBannerWidth, contentHeight, sky);
}

void DrawHatchedStrip(QPainter& p, int top) {
  const QRect strip(0, top, kBannerWidth, kBannerHeight - top);
  p.save();
  p.fillRect(strip, kStripBlue);
  p.setClipRect(strip);
  p.setPen(QPen(kHatchBlue, 1.6));
  const int h = strip.height();
  // Lines every 6 pixels rise at 45 degrees across the strip's height h; starting at -h and ending
  // past the width + h fills both corners, and the clip cuts off what overhangs.
  for (int x = -h; x < kBannerWidth + h; x += 6) {
    p.drawLine(QPointF(x, strip.bottom() + 1), QPointF(x + h, top));
  }
  p.setPen(QPen(QColor(0x08, 0x1d, 0x48), 1));
  // The half-pixel offset puts the 1-pixel line on one whole row instead of spreading it over two
  // under antialiasing.
  p.drawLine(QPointF(0, top + 0.5), QPointF(kBannerWidth, top + 0.5));
  p.restore();
}

// Returns the right edge of the block.
int DrawTitleBlock(QPainter& p, int left, int contentHeight, int maxWidth) {
  const QString title = QStringLiteral("Zun Video Tools");
  const QString subtitle = QStringLiteral("Powered by FFmpeg and SoX");
  // Both lines shrink to fit maxWidth (420 from DrawBanner): the title no lower than 16 px, the
  // subtitle no lower than 8.
  const QFont titleFont = FitFont(SansFont(40, QFont::Bold), title, maxWidth, 16);
  const QFont subFont = FitFont(SansFont(13, QFont::Normal), subtitle, maxWidth, 8);
  const QFontMetrics titleMetrics(titleFont);
  const QFontMetrics subMetrics(subFont);

  const int gap = 11;
  // The block runs from the top of the title's capitals to the bottom of the subtitle's
  // descenders, so the title's own descenders are left out of the centring.
  const int blockHeight =
      titleMetrics.capHeight() + gap + subMetrics.capHeight() + subMetrics.descent();
  const int titleBaseline = (contentHeight - blockHeight) / 2 + titleMetrics.capHeight();
  const int subBaseline = titleBaseline + gap + subMetrics.capHeight();

  p.setFont(titleFont);
  // A faint copy 1 pixel right and 2 down is drawn first, as a shadow under the title.
  p.setPen(QColor(0x0b, 0x2a, 0x60, 40));
  p.drawText(left + 1, titleBaseline + 2, title);
  // The gradient spans from the top of the capitals to the baseline, so every letter shades from
  // one blue to the other.
  QLinearGradient blue(0, titleBaseline - titleMetrics.capHeight(), 0, titleBaseline);
  blue.setColorAt(0, kTitleBlueTop);
  blue.setColorAt(1, kTitleBlueBottom);
  p.setPen(QPen(QBrush(blue), 1));
  p.drawText(left, titleBaseline, title);

  p.setFont(subFont);
  p.setPen(QColor(0x4b, 0x5d, 0x7a));
  p.drawText(left + 2, subBaseline, subtitle);

  // The subtitle starts 2 pixels in, so its right edge counts those 2 pixels.
  return left + std::max(titleMetrics.horizontalAdvance(title),
                         subMetrics.horizontalAdvance(subtitle) + 2);
}

void DrawSeparator(QPainter& p, int x, int contentHeight) {
  QLinearGradient fade(0, 12, 0, contentHeight - 12);
  fade.setColorAt(0, QColor(0x9c, 0xb3, 0xd6, 0));
  fade.setColorAt(0.5, QColor(0x9c, 0xb3, 0xd6, 255));
  fade.setColorAt(1, QColor(0x9c, 0xb3, 0xd6, 0));
  p.fillRect(QRectF(x, 12, 1, contentHeight - 24), fade);
}

void DrawPreviewBlock(QPainter& p, int left, int contentHeight, int maxWidth) {
  const QString tag = QStringLiteral("DEV PREVIEW");
  const QString slogan = QStringLiteral("Your everyday media jobs, without command lines!");
  // The tag keeps a fixed size; only the slogan shrinks, to the width that is left before the
  // badge.
  QFont tagFont = SansFont(13, QFont::Bold);
  tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  const QFont sloganFont = FitFont(SansFont(17, QFont::DemiBold), slogan, maxWidth, 8);
  const QFontMetrics tagMetrics(tagFont);
  const QFontMetrics sloganMetrics(sloganFont);

  const int padX = 12;
  // The tag box is its cap height plus 14 pixels, which the baseline below splits into 7 above and
  // 7 below.
  const int tagHeight = tagMetrics.capHeight() + 14;
  const int tagWidth = tagMetrics.horizontalAdvance(tag) + 2 * padX;
  const int gap = 10;
  const int blockHeight = tagHeight + gap + sloganMetrics.capHeight() + sloganMetrics.descent();
  const int top = (contentHeight - blockHeight) / 2;

  // The half-pixel offset lands the 1-pixel border on whole pixels.
  const QRectF tagBox(left + 0.5, top + 0.5, tagWidth, tagHeight);
  QLinearGradient fill(tagBox.topLeft(), tagBox.bottomLeft());
  fill.setColorAt(0, QColor(0x3f, 0x8e, 0xf2));
  fill.setColorAt(1, QColor(0x17, 0x5a, 0xc4));
  p.setPen(QPen(QColor(0x11, 0x48, 0xa0), 1));
  p.setBrush(fill);
  p.drawRoundedRect(tagBox, 6, 6);

  p.setFont(tagFont);
  p.setPen(Qt::white);
  // Letter spacing adds a trailing gap after the last letter; leave it out when centring.
  const int textWidth = tagMetrics.horizontalAdvance(tag) - 1;
  // Centres the capitals in the box: with a cap height of 9 and a box height of 23, the baseline
  // is top + 16, which leaves 7 pixels above the capitals.
  const int tagBaseline = top + (tagHeight + tagMetrics.capHeight()) / 2;
  p.drawText(left + (tagWidth - textWidth) / 2 + 1, tagBaseline, tag);

  p.setFont(sloganFont);
  p.setPen(kSloganRed);
  p.drawText(left + 1, top + tagHeight + gap + sloganMetrics.capHeight(), slogan);
}

void DrawBadgeShadow(QPainter& p, const QRectF& badge) {
  const QPointF c = badge.center() + QPointF(0, 2);
  // The shadow is 3 pixels larger in radius and 2 lower than the badge, even up to 85 % of its
  // radius and then fading, so only a soft edge shows below and around the badge.
  const qreal r = badge.width() / 2 + 3;
  QRadialGradient shade(c, r);
  shade.setColorAt(0.85, QColor(0x0b, 0x2a, 0x60, 70));
  shade.setColorAt(1, QColor(0x0b, 0x2a, 0x60, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawEllipse(c, r, r);
}

}  // namespace

QImage DrawBanner() {
  // Painted in 32-bit RGB and converted to 24 bits per pixel at the end.
  QImage image(kBannerWidth, kBannerHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  const int contentHeight = kBannerHeight - kStripHeight;
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawBackground(p, contentHeight);
    DrawHatchedStrip(p, contentHeight);

    const int badgeSize = 76;
    // The badge is 18 pixels from the right edge and centred in the content height: x = 984 - 18 -
    // 76 = 890, y = (82 - 76) / 2 = 3.
    const QRectF badge(kBannerWidth - 18 - badgeSize, (contentHeight - badgeSize) / 2.0, badgeSize,
                       badgeSize);
    // The shadow goes first so the badge covers all of it except its edge.
    DrawBadgeShadow(p, badge);
    DrawBadge(p, badge);

    const int left = 22;
    const int columnGap = 28;
    // The title's right edge places the rest: the separator one column gap past it, the preview
    // two gaps past it.
    const int titleRight = DrawTitleBlock(p, left, contentHeight, 420);
    DrawSeparator(p, titleRight + columnGap, contentHeight);
    const int previewLeft = titleRight + 2 * columnGap;
    // The slogan gets the width from the preview's left edge to one gap before the badge; for a
    // title ending at 400, that is 890 - 28 - 456 = 406.
    DrawPreviewBlock(p, previewLeft, contentHeight,
                     static_cast<int>(badge.left()) - columnGap - previewLeft);
  }
  return image.convertToFormat(QImage::Format_RGB888);
}

QImage DrawAppIcon() {
  QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
  // A transparent start means only the badge is opaque; the 4-pixel margin leaves room for the
  // antialiased edge of the rim.
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    DrawBadge(p, QRectF(4, 4, kIconSize - 8, kIconSize - 8));
  }
  return image;
}

QIcon AppIcon() {
  const QImage full = DrawAppIcon();
  QIcon icon;
  // Every size is scaled down from the one 256-pixel image, which the 256 entry reuses as it is.
  for (int size : kIconSizes) {
    icon.addPixmap(QPixmap::fromImage(
        size == full.width()
            ? full
            : full.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  }
  return icon;
}

}  // namespace zun
