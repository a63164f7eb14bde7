/*
 * Table-driven check of zun::ParseDuration: each row gives an input text, whether it must parse,
 * and the seconds it must yield. parse() fetches one row, compares has_value() with the flag and,
 * only for valid rows, compares the value.
 */
#include <QtTest>

#include "ops/duration.h"

class TestDuration : public QObject {
  Q_OBJECT

 private slots:
  void parse_data();
  void parse();
};

void TestDuration::parse_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<double>("seconds");
  QTest::newRow("clock") << "00:00:01" << true << 1.0;
  // 01:02:03 is 1*3600 + 2*60 + 3 = 3723 seconds. The next row shows the hours field has no cap
  // and can be wider than two digits.
  QTest::newRow("hours") << "01:02:03" << true << 3723.0;
  QTest::newRow("wide hours") << "100:00:00" << true << 360000.0;
  QTest::newRow("minutes, fraction") << "02:03.25" << true << 123.25;
  QTest::newRow("plain") << "1.5" << true << 1.5;
  QTest::newRow("unit s") << "7s" << true << 7.0;
  QTest::newRow("unit ms") << "250ms" << true << 0.25;
  QTest::newRow("negative") << "-00:00:02" << true << -2.0;
  QTest::newRow("blanks around") << " 00:00:07 " << true << 7.0;
  QTest::newRow("empty") << "" << false << 0.0;
  QTest::newRow("text") << "soon" << false << 0.0;
  // A seconds field of 60 is rejected rather than carried into a minute.
  QTest::newRow("seconds over 59") << "00:00:60" << false << 0.0;
  QTest::newRow("four fields") << "1:2:3:4" << false << 0.0;
  QTest::newRow("dangling colon") << "00:" << false << 0.0;
  QTest::newRow("unit after clock") << "00:01s" << false << 0.0;
  QTest::newRow("leading dot") << ".5" << false << 0.0;
  QTest::newRow("inner blank") << "00:00 01" << false << 0.0;
}

void TestDuration::parse() {
  QFETCH(QString, text);
  QFETCH(bool, valid);
  QFETCH(double, seconds);
  const auto parsed = zun::ParseDuration(text.toStdString());
  QCOMPARE(parsed.has_value(), valid);
  // Invalid rows carry 0.0 only to fill the column. The guard keeps an empty optional from being
  // dereferenced.
  if (valid) QCOMPARE(*parsed, seconds);
}

QTEST_APPLESS_MAIN(TestDuration)
#include "test_duration.moc"
