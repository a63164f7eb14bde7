/*
 * Checks, row by row, the argument text that BuildQualityArgs and BuildEncoderArgs make from a
 * CommonOptions. Each row sets forceX264, resize, preset, resolution and quality, then compares
 * the exact text, its length, and the words zun::SplitArguments finds once an output name follows.
 * The rows fix the shape: the quality text is an optional -s and its value, then -crf, padded by
 * single blanks, and forceX264 leaves it unchanged. The encoder text puts -c:v libx264 first only
 * with forceX264 and ends with two blanks and -preset.
 */
#include <QtTest>

#include "tools/arg_string.h"
#include "tools/encoding.h"

using zun::CommonOptions;

namespace {

QByteArrayList ToList(const std::vector<std::string>& words) {
  QByteArrayList list;
  // Builds each QByteArray from pointer and size, so every byte of the word is kept, giving a
  // QByteArrayList to compare against the expected words.
  for (const auto& w : words) list.append(QByteArray(w.data(), static_cast<qsizetype>(w.size())));
  return list;
}

}  // namespace

class TestEncoding : public QObject {
  Q_OBJECT

 private slots:
  void fragments_data();
  void fragments();
};

// The length column counts every blank: " -crf 23 " is a blank, four letters, a blank, two digits
// and a blank, 9 bytes; adding "-s 1280x720 " (12 bytes) gives 21.
void TestEncoding::fragments_data() {
  QTest::addColumn<bool>("encoder");  // BuildEncoderArgs, else BuildQualityArgs
  QTest::addColumn<bool>("forceX264");
  QTest::addColumn<bool>("resize");
  QTest::addColumn<QByteArray>("preset");
  QTest::addColumn<QByteArray>("resolution");
  QTest::addColumn<QByteArray>("quality");
  QTest::addColumn<QByteArray>("fragment");
  QTest::addColumn<int>("length");
  QTest::addColumn<QByteArrayList>("words");

  const QByteArray medium = "medium";
  const QByteArray hd = "1280x720";
  const QByteArray q23 = "23";

  QTest::newRow("quality, no resize")
      << false << true << false << medium << hd << q23 << QByteArray(" -crf 23 ") << 9
      << QByteArrayList{"-crf", "23"};
  QTest::newRow("quality, no resize, x264 off: same")
      << false << false << false << medium << hd << q23 << QByteArray(" -crf 23 ") << 9
      << QByteArrayList{"-crf", "23"};
  QTest::newRow("quality, resize")
      << false << true << true << medium << hd << q23 << QByteArray(" -s 1280x720 -crf 23 ") << 21
      << QByteArrayList{"-s", "1280x720", "-crf", "23"};
  QTest::newRow("encoder, x264, no resize")
      << true << true << false << medium << hd << q23
      << QByteArray(" -c:v libx264  -crf 23  -preset medium") << 38
      << QByteArrayList{"-c:v", "libx264", "-crf", "23", "-preset", "medium"};
  QTest::newRow("encoder, x264, resize")
      << true << true << true << medium << hd << q23
      << QByteArray(" -c:v libx264  -s 1280x720 -crf 23  -preset medium") << 50
      << QByteArrayList{"-c:v", "libx264", "-s", "1280x720", "-crf", "23", "-preset", "medium"};
  QTest::newRow("encoder, no x264, no resize")
      << true << false << false << medium << hd << q23 << QByteArray(" -crf 23  -preset medium")
      << 24 << QByteArrayList{"-crf", "23", "-preset", "medium"};
  QTest::newRow("encoder, no x264, resize")
      << true << false << true << medium << hd << q23
      << QByteArray(" -s 1280x720 -crf 23  -preset medium") << 36
      << QByteArrayList{"-s", "1280x720", "-crf", "23", "-preset", "medium"};

  // An empty preset still writes -preset; after splitting it is the last word before the output
  // name, with no empty word for the missing value.
  QTest::newRow("empty preset: -preset is the last word")
      << true << false << false << QByteArray("") << hd << q23 << QByteArray(" -crf 23  -preset ")
      << 18 << QByteArrayList{"-crf", "23", "-preset"};
  QTest::newRow("empty resolution: -s gets no value")
      << false << true << true << medium << QByteArray("") << q23 << QByteArray(" -s  -crf 23 ")
      << 13 << QByteArrayList{"-s", "-crf", "23"};
  // Nothing is quoted, so a blank inside a preset splits it into separate words.
  QTest::newRow("preset with a blank: two words")
      << true << false << false << QByteArray("very slow") << hd << q23
      << QByteArray(" -crf 23  -preset very slow") << 27
      << QByteArrayList{"-crf", "23", "-preset", "very", "slow"};
  QTest::newRow("quality 0") << false << true << false << medium << hd << QByteArray("0")
                             << QByteArray(" -crf 0 ") << 8 << QByteArrayList{"-crf", "0"};
  QTest::newRow("quality 51") << false << true << false << medium << hd << QByteArray("51")
                              << QByteArray(" -crf 51 ") << 9 << QByteArrayList{"-crf", "51"};
  // The resolution is passed as typed; a star is not turned into an x.
  QTest::newRow("star resolution as typed")
      << false << true << true << medium << QByteArray("640*480") << q23
      << QByteArray(" -s 640*480 -crf 23 ") << 20 << QByteArrayList{"-s", "640*480", "-crf", "23"};
}

void TestEncoding::fragments() {
  QFETCH(bool, encoder);
  QFETCH(bool, forceX264);
  QFETCH(bool, resize);
  QFETCH(QByteArray, preset);
  QFETCH(QByteArray, resolution);
  QFETCH(QByteArray, quality);
  QFETCH(QByteArray, fragment);
  QFETCH(int, length);
  QFETCH(QByteArrayList, words);

  CommonOptions options;
  options.forceX264 = forceX264;
  options.resize = resize;
  options.preset = preset.toStdString();
  options.resolution = resolution.toStdString();
  options.quality = quality.toStdString();

  // The encoder column picks the builder; no quality row shows preset or forceX264 in its text.
  const std::string built = encoder ? BuildEncoderArgs(options) : BuildQualityArgs(options);
  QCOMPARE(QByteArray::fromStdString(built), fragment);
  // The length is checked apart from the text: for " -crf 23  -preset medium" it is 24, counting
  // both blanks before -preset.
  QCOMPARE(static_cast<int>(built.size()), length);
  // A command always goes on after the fragment; a blank at its end must not
  // leave a word behind.
  words.append("out.mp4");
  QCOMPARE(ToList(zun::SplitArguments(built + " out.mp4")), words);
}

QTEST_APPLESS_MAIN(TestEncoding)
#include "test_encoding.moc"
