// Run at build time: writes the application icon for the desktop's icon theme,
// as PNG at the theme's fixed sizes (drawn by the artwork code, as the program
// carries it) and as a scalable SVG.
//
// The SVG is the same badge described as shapes. The paw's outline comes from
// the artwork code; the rest of the artwork code paints pixels only, so the
// discs and gradients are repeated here. To keep the two from drifting apart,
// this program also paints its shapes and refuses to write anything when they
// no longer look like the artwork's icon.
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ui/artwork.h"

namespace {

// The badge's coordinates below are for this size, and the SVG's width, height and viewBox use it
// too.
constexpr int kSize = 256;
// PNG sizes written; 256 is saved unscaled.
constexpr int kPngSizes[] = {48, 128, 256};

// One painted layer: an outline with a fill brush and an optional stroke, which is left off when
// strokeWidth is 0.
struct Shape {
  QPainterPath path;
  QBrush fill;
  QColor strokeColour;
  qreal strokeWidth = 0;
  bool clipped = false;  // to the badge's glass disc
};

// The disc is the glass circle that clipped shapes are cut to; shapes are listed in painting
// order.
struct Badge {
  QPainterPath disc;
  std::vector<Shape> shapes;
};

QPainterPath Circle(QPointF c, qreal r) {
  QPainterPath path;
  path.addEllipse(c, r, r);
  return path;
}

Shape Gloss(const QRectF& box, int alpha) {
  // White fading downward: full alpha at the top, a third of it at 55%, gone by 90% of the box's
  // height.
  QLinearGradient gloss(box.topLeft(), box.bottomLeft());
  gloss.setColorAt(0, QColor(255, 255, 255, alpha));
  gloss.setColorAt(0.55, QColor(255, 255, 255, alpha / 3));
  gloss.setColorAt(0.9, QColor(255, 255, 255, 0));
  QPainterPath path;
  path.addEllipse(box);
  // A gloss is always clipped to the glass disc and never stroked.
  return {path, QBrush(gloss), {}, 0, true};
}

// The badge in the 256 x 256 icon, as DrawAppIcon places it.
Badge DescribeBadge() {
  // Inset by 4 px, the box is 248 wide, so outer = 124 and inner = 106.64.
  const QRectF box(4, 4, kSize - 8, kSize - 8);
  const QPointF c = box.center();
  const qreal outer = box.width() / 2;
  const qreal inner = outer * 0.86;
  Badge badge;
  badge.disc = Circle(c, inner);

  QLinearGradient rim(box.topLeft(), box.bottomLeft());
  rim.setColorAt(0, QColor(0xcd, 0xe6, 0xff));
  rim.setColorAt(0.5, QColor(0x8d, 0xc0, 0xf7));
  rim.setColorAt(1, QColor(0x4a, 0x86, 0xd6));
  // At least 1 px; for outer 124 it is 3.1. The circle's radius is outer minus half the pen, so
  // the stroke's outer edge lands on the box.
  const qreal rimPen = std::max<qreal>(1.0, outer * 0.025);
  badge.shapes.push_back(
      {Circle(c, outer - rimPen / 2), QBrush(rim), QColor(0x16, 0x47, 0x94), rimPen, false});

  // Radius 1.15 × inner, with the focal point 0.45 × inner above the centre, so the light part
  // sits high.
  QRadialGradient body(c, inner * 1.15, c - QPointF(0, inner * 0.45));
  body.setColorAt(0, QColor(0x74, 0xbb, 0xff));
  body.setColorAt(0.5, QColor(0x25, 0x74, 0xdc));
  body.setColorAt(1, QColor(0x0b, 0x3a, 0x92));
  badge.shapes.push_back({Circle(c, inner), QBrush(body), QColor(0x1a, 0x4f, 0xa3),
                          std::max<qreal>(0.75, outer * 0.012), false});

  // 1.6 × inner wide, running from just below the disc's top down to just above the centre.
  const QRectF glossBox(c.x() - inner * 0.8, c.y() - inner * 0.97, inner * 1.6, inner * 0.96);
  // The strong gloss goes under the paw and a faint one (alpha 60) over it, so the paw looks to be
  // under glass.
  badge.shapes.push_back(Gloss(glossBox, 210));
  // The paw outline is the artwork's own, moved down 0.05 × inner.
  badge.shapes.push_back({zun::PawPath(c + QPointF(0, inner * 0.05), inner),
                          QBrush(QColor(0x10, 0x12, 0x18)),
                          {},
                          0,
                          true});
  badge.shapes.push_back(Gloss(glossBox, 60));
  return badge;
}

QImage Paint(const Badge& badge) {
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (const Shape& shape : badge.shapes) {
    // The clip is set or cleared for every shape, since a clip left over from the last shape would
    // cut the unclipped ones.
    if (shape.clipped)
      p.setClipPath(badge.disc);
    else
      p.setClipping(false);
    p.setPen(shape.strokeWidth > 0 ? QPen(shape.strokeColour, shape.strokeWidth) : QPen(Qt::NoPen));
    p.setBrush(shape.fill);
    p.drawPath(shape.path);
  }
  return image;
}

// Mean difference per channel, 0 to 255.
double Difference(const QImage& a, const QImage& b) {
  // Both images are converted to straight ARGB32, so their bytes line up whatever format each came
  // in.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const unsigned char*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const unsigned char*>(y.constScanLine(row));
    for (int i = 0; i < x.width() * 4; ++i) sum += std::abs(p[i] - q[i]);
  }
  // Divided by every byte compared, so the result is a mean from 0 to 255.
  return sum / (x.width() * x.height() * 4.0);
}

// Six significant digits keep the SVG short.
QString Number(qreal value) { return QString::number(value, 'g', 6); }

// Alpha is dropped here; gradient stops carry it as stop-opacity instead.
QString Colour(const QColor& colour) { return colour.name(QColor::HexRgb); }

QString PathData(const QPainterPath& path) {
  QStringList parts;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      // A MoveTo after the first starts a new subpath, so the previous one is closed first; the
      // final Z closes the last one.
      if (i > 0) parts << QStringLiteral("Z");
      parts << QStringLiteral("M%1 %2").arg(Number(e.x), Number(e.y));
    } else if (e.isLineTo()) {
      parts << QStringLiteral("L%1 %2").arg(Number(e.x), Number(e.y));
    } else if (e.isCurveTo()) {
      // A cubic is stored as a CurveTo holding the first control point, followed by two data
      // elements with the second control point and the end, so i skips past them.
      const QPainterPath::Element c2 = path.elementAt(i + 1);
      const QPainterPath::Element end = path.elementAt(i + 2);
      parts << QStringLiteral("C%1 %2 %3 %4 %5 %6")
                   .arg(Number(e.x), Number(e.y), Number(c2.x), Number(c2.y), Number(end.x),
                        Number(end.y));
      i += 2;
    }
  }
  parts << QStringLiteral("Z");
  return parts.join(QLatin1Char(' '));
}

QString Stops(const QGradient& gradient) {
  QString out;
  for (const auto& [at, colour] : gradient.stops()) {
    out += QStringLiteral("      <stop offset=\"%1\" stop-color=\"%2\"")
               .arg(Number(at), Colour(colour));
    if (colour.alpha() != 255)
      out += QStringLiteral(" stop-opacity=\"%1\"").arg(Number(colour.alphaF()));
    out += QStringLiteral("/>\n");
  }
  return out;
}

QString GradientDef(const QString& id, const QBrush& brush) {
  // Any brush that is not linear is written as radial, the only other gradient DescribeBadge uses.
  if (brush.style() == Qt::LinearGradientPattern) {
    const auto* g = static_cast<const QLinearGradient*>(brush.gradient());
    return QStringLiteral(
               "    <linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" x1=\"%2\" y1=\"%3\" "
               "x2=\"%4\" y2=\"%5\">\n%6    </linearGradient>\n")
        .arg(id, Number(g->start().x()), Number(g->start().y()), Number(g->finalStop().x()),
             Number(g->finalStop().y()), Stops(*g));
  }
  const auto* g = static_cast<const QRadialGradient*>(brush.gradient());
  return QStringLiteral(
             "    <radialGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" cx=\"%2\" cy=\"%3\" "
             "r=\"%4\" fx=\"%5\" fy=\"%6\">\n%7    </radialGradient>\n")
      .arg(id, Number(g->center().x()), Number(g->center().y()), Number(g->radius()),
           Number(g->focalPoint().x()), Number(g->focalPoint().y()), Stops(*g));
}

QString Svg(const Badge& badge) {
  QString defs;
  QString body;
  QString clippedBody;
  // Gradient ids come from the shape's index, so each is unique.
  for (std::size_t i = 0; i < badge.shapes.size(); ++i) {
    const Shape& shape = badge.shapes[i];
    QString fill;
    if (shape.fill.style() == Qt::SolidPattern) {
      fill = Colour(shape.fill.color());
    } else {
      const QString id = QStringLiteral("fill%1").arg(i);
      defs += GradientDef(id, shape.fill);
      fill = QStringLiteral("url(#%1)").arg(id);
    }
    QString element = QStringLiteral("  <path fill=\"%1\"").arg(fill);
    if (shape.strokeWidth > 0)
      element += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"")
                     .arg(Colour(shape.strokeColour), Number(shape.strokeWidth));
    // Clipped shapes go into the glass group, indented two more spaces; since the badge lists its
    // unclipped shapes first, the SVG keeps Paint's order.
    element += QStringLiteral(" d=\"%1\"/>\n").arg(PathData(shape.path));
    (shape.clipped ? clippedBody : body) +=
        shape.clipped ? QStringLiteral("  ") + element : element;
  }
  // The glass clip is the same disc that Paint clips to.
  defs += QStringLiteral("    <clipPath id=\"glass\">\n      <path d=\"%1\"/>\n    </clipPath>\n")
              .arg(PathData(badge.disc));
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!-- Zun Video Tools: the application badge. Written at build time by "
             "zun_icon_generator. -->\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
             "viewBox=\"0 0 %1 %1\">\n  <defs>\n%2  </defs>\n%3  <g clip-path=\"url(#glass)\">\n"
             "%4  </g>\n</svg>\n")
      .arg(QString::number(kSize), defs, body, clippedBody);
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // Succeeds only when the file opens and every byte is written.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  // The artwork's icon is both the reference for the check and the source of every PNG.
  const QImage icon = zun::DrawAppIcon();
  const Badge badge = DescribeBadge();
  // Anti-aliasing and gradient dithering differ a little; a changed shape or
  // colour differs by much more.
  const double difference = Difference(Paint(badge), icon);
  // Above a mean of 1.0, nothing is written, neither PNG nor SVG.
  if (difference > 1.0) {
    std::fprintf(stderr,
                 "zun_icon_generator: the SVG badge no longer matches the artwork (mean difference "
                 "%.2f of 255); update the shapes in packaging/icon_generator.cpp\n",
                 difference);
    return 1;
  }
  for (int size : kPngSizes) {
    // Scaled from the full size as the program's own icon is.
    const QImage scaled = size == icon.width() ? icon
                                               : icon.scaled(size, size, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation);
    // A failed save stops at once with status 1.
    if (!scaled.save(QStringLiteral("%1/%2.png").arg(dir).arg(size), "PNG")) return 1;
  }
  return Write(dir + QStringLiteral("/scalable.svg"), Svg(badge).toUtf8()) ? 0 : 1;
}
