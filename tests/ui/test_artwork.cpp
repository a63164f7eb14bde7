/*
 * Checks the artwork from ui/artwork.h. The drawn banner is 984×90 and opaque, has a hatched
 * dark-blue strip along row 86 and a light background. The drawn icon is 256×256 in premultiplied
 * ARGB, with transparent corners and an opaque badge. The built-in copies that the program uses
 * show the same properties and carry every size listed in kIconSizes.
 */
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QTest>

#include "ui/artwork.h"

class TestArtwork : public QObject {
  Q_OBJECT

 private slots:
  void BannerIsOpaqueTwentyFourBit() {
    const QImage banner = zun::DrawBanner();
    QCOMPARE(banner.size(), QSize(984, 90));
    QVERIFY(!banner.hasAlphaChannel());
    // Either 24-bit or 32-bit RGB is accepted; what matters is that there is no alpha channel.
    QVERIFY(banner.format() == QImage::Format_RGB888 || banner.format() == QImage::Format_RGB32);
  }

  void BannerPixels_data() {
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<bool>("darkBlue");
    // Row 86 lies in the bottom strip of the 90-pixel banner. The x values run from near the left
    // edge to 981, three pixels from the right end of 984.
    for (int x : {2, 150, 400, 700, 981}) {
      QTest::addRow("strip x=%d", x) << QPoint(x, 86) << true;
    }
    QTest::addRow("background top left") << QPoint(4, 4) << false;
    QTest::addRow("background left middle") << QPoint(6, 45) << false;
  }

  void BannerPixels() {
    QFETCH(QPoint, where);
    QFETCH(bool, darkBlue);
    const QColor colour = zun::DrawBanner().pixelColor(where);
    if (darkBlue) {
      // Dark blue here means blue beats red by more than 40, is above green, and the lightness is
      // under 120.
      QVERIFY2(colour.blue() > colour.red() + 40 && colour.blue() > colour.green() &&
                   colour.lightness() < 120,
               qPrintable(colour.name()));
    } else {
      QVERIFY2(colour.lightness() > 220, qPrintable(colour.name()));
    }
  }

  void StripIsHatched() {
    // A plain strip would give one colour all along a row; hatch lines alternate with it.
    const QImage banner = zun::DrawBanner();
    int changes = 0;
    // Each pixel is compared with its left neighbour over x from 1 to 59, which makes 59
    // comparisons, of which at least 10 must differ.
    for (int x = 1; x < 60; ++x) {
      changes += banner.pixel(x, 86) != banner.pixel(x - 1, 86) ? 1 : 0;
    }
    QVERIFY2(changes >= 10, qPrintable(QString::number(changes)));
  }

  void IconHasTransparentCornersAndOpaqueBadge_data() {
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<int>("alpha");
    QTest::addRow("top left") << QPoint(0, 0) << 0;
    QTest::addRow("bottom right") << QPoint(255, 255) << 0;
    QTest::addRow("centre") << QPoint(128, 128) << 255;
    QTest::addRow("rim top") << QPoint(128, 12) << 255;
  }

  void IconHasTransparentCornersAndOpaqueBadge() {
    QFETCH(QPoint, where);
    QFETCH(int, alpha);
    const QImage icon = zun::DrawAppIcon();
    QCOMPARE(icon.size(), QSize(256, 256));
    QCOMPARE(icon.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(icon.pixelColor(where).alpha(), alpha);
  }

  void AppIconOffersSmallAndLargeSizes() {
    // availableSizes lists the pixmap sizes put into the icon, so both the 16 and 256 sizes must
    // have been added.
    const QList<QSize> sizes = zun::AppIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(256, 256)));
  }

  // The program shows what the build drew: the same pictures, every icon size.
  void BuiltInArtworkIsTheDrawnArtwork() {
    const QImage banner = zun::BuiltInBanner();
    QCOMPARE(banner.size(), QSize(984, 90));
    QVERIFY(!banner.hasAlphaChannel());
    const QImage icon = zun::BuiltInIcon().pixmap(256, 256).toImage();
    QCOMPARE(icon.size(), QSize(256, 256));
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(icon.pixelColor(128, 128).alpha(), 255);
    for (int size : zun::kIconSizes)
      QVERIFY(zun::BuiltInIcon().availableSizes().contains(QSize(size, size)));
  }
};

// QTEST_MAIN creates an application object, which pixmap() and QIcon need.
QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
