/*
 * Tests how output names are derived from a source path and how paths are compared. Noise-removal
 * and watermark destinations replace the last extension with a suffix and a container chosen by
 * the kind of file. ExtensionOf, DirectoryOf and BaseNameOf split a path, and SameFile decides
 * whether two spellings name one file. initTestCase must run first: it builds the temporary tree
 * of a directory, two files, a hard link and a symlink that the sameFile rows refer to.
 */
#include <QtTest>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ops/file_names.h"
#include "ops/noise_removal.h"
#include "ops/watermark.h"

namespace fs = std::filesystem;

class TestFileNames : public QObject {
  Q_OBJECT

 private:
  // Owns the tree for the whole run; it is removed when the test object is destroyed, after
  // cleanupTestCase has left it.
  QTemporaryDir dir_;
  std::string root_;  // the temporary directory, ending with "/"

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void noiseDestination_data();
  void noiseDestination();
  void watermarkDestination_data();
  void watermarkDestination();
  void extension_data();
  void extension();
  void sameFile_data();
  void sameFile();
};

void TestFileNames::initTestCase() {
  QVERIFY(dir_.isValid());
  root_ = dir_.path().toStdString() + "/";
  fs::create_directory(root_ + "dir");
  std::ofstream(root_ + "x") << "x";
  std::ofstream(root_ + "y") << "y";
  // The hard link shares x's data and the symlink points at x, so both must compare equal to x.
  fs::create_hard_link(root_ + "x", root_ + "hard");
  fs::create_symlink(root_ + "x", root_ + "soft");
}

// Relative spellings are resolved against the working directory.
void TestFileNames::cleanupTestCase() { QVERIFY(::chdir("/") == 0); }

void TestFileNames::noiseDestination_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("destination");
  QTest::addColumn<bool>("audio");
  // Audio sources (mp3, flac, wav, m4a, matched regardless of case, as MP3 and WAV show) get a
  // .wav destination, and every other source gets .mp4. _ZunNR goes between the base name and the
  // new extension.
  QTest::newRow("upper-case mp3") << "/home/ana/talk.MP3" << "/home/ana/talk_ZunNR.wav" << true;
  QTest::newRow("mkv") << "/home/ana/clip.mkv" << "/home/ana/clip_ZunNR.mp4" << false;
  QTest::newRow("two dots") << "/home/ana/take.2.flac" << "/home/ana/take.2_ZunNR.wav" << true;
  // ogg and opus count as video here, so their output is .mp4.
  QTest::newRow("ogg is video") << "/home/ana/rec.ogg" << "/home/ana/rec_ZunNR.mp4" << false;
  QTest::newRow("opus is video") << "/home/ana/rec.opus" << "/home/ana/rec_ZunNR.mp4" << false;
  QTest::newRow("no extension") << "/home/ana/rec" << "/home/ana/rec_ZunNR.mp4" << false;
  QTest::newRow("WAV") << "/home/ana/Talk.WAV" << "/home/ana/Talk_ZunNR.wav" << true;
  // A name that is only an extension leaves an empty base, giving _ZunNR.wav in the same folder.
  QTest::newRow("only extension") << "/home/ana/.wav" << "/home/ana/_ZunNR.wav" << true;
  QTest::newRow("dot in directory") << "a.b/c" << "a.b/c_ZunNR.mp4" << false;
  QTest::newRow("no directory") << "song.m4a" << "song_ZunNR.wav" << true;
  // An extension holding a non-ASCII letter matches no audio type and is replaced like any other.
  QTest::newRow("non-ASCII letter") << "/x/s.\xC3\x81\x41\x43" << "/x/s_ZunNR.mp4" << false;
  // Even an empty source yields a name, built from an empty base.
  QTest::newRow("empty") << "" << "_ZunNR.mp4" << false;
}

void TestFileNames::noiseDestination() {
  QFETCH(QString, source);
  QFETCH(QString, destination);
  QFETCH(bool, audio);
  QCOMPARE(zun::IsAudioFile(source.toStdString()), audio);
  QCOMPARE(QString::fromStdString(zun::NoiseDestinationFor(source.toStdString())), destination);
}

void TestFileNames::watermarkDestination_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("destination");
  QTest::newRow("avi") << "/home/ana/clip.avi" << "/home/ana/clip_watermark.mp4";
  QTest::newRow("several dots") << "/home/ana/clip.part1.mov"
                                << "/home/ana/clip.part1_watermark.mp4";
  QTest::newRow("no extension") << "/home/ana/clip" << "/home/ana/clip_watermark.mp4";
  // The watermark output is .mp4 and carries the suffix even when the source is already mp4, so it
  // differs from the source path.
  QTest::newRow("mp4 still suffixed") << "/home/ana/clip.mp4" << "/home/ana/clip_watermark.mp4";
  // A dot before the last slash is not an extension.
  QTest::newRow("dot in directory") << "a.b/c" << "a.b/c_watermark.mp4";
}

void TestFileNames::watermarkDestination() {
  QFETCH(QString, source);
  QFETCH(QString, destination);
  QCOMPARE(QString::fromStdString(zun::WatermarkDestinationFor(source.toStdString())),
           destination);
}

void TestFileNames::extension_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QString>("directory");
  QTest::addColumn<QString>("base");
  // ExtensionOf keeps the dot and the original case, and DirectoryOf keeps the trailing slash, so
  // directory + base + extension rebuilds the path: /v/ + Clip + .MOV.
  QTest::newRow("case kept") << "/v/Clip.MOV" << ".MOV" << "/v/" << "Clip";
  QTest::newRow("none") << "/v/clip" << "" << "/v/" << "clip";
  QTest::newRow("dot in directory only") << "/v.d/clip" << "" << "/v.d/" << "clip";
  // A backslash after the last dot cancels the extension but does not split the directory, so the
  // base keeps a.b\c whole.
  QTest::newRow("backslash after dot") << "/v/a.b\\c" << "" << "/v/" << "a.b\\c";
  QTest::newRow("last dot wins") << "a.tar.gz" << ".gz" << "" << "a.tar";
  QTest::newRow("trailing dot") << "/v/clip." << "." << "/v/" << "clip";
  // A trailing slash makes the whole path the directory and leaves the base empty.
  QTest::newRow("trailing slash") << "/v/d.x/" << "" << "/v/d.x/" << "";
}

void TestFileNames::extension() {
  QFETCH(QString, path);
  QFETCH(QString, extension);
  QFETCH(QString, directory);
  QFETCH(QString, base);
  const std::string p = path.toStdString();
  QCOMPARE(QString::fromStdString(zun::ExtensionOf(p)), extension);
  QCOMPARE(QString::fromStdString(zun::DirectoryOf(p)), directory);
  QCOMPARE(QString::fromStdString(zun::BaseNameOf(p)), base);
}

// Paths are relative to the temporary directory unless they start with "/".
void TestFileNames::sameFile_data() {
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<bool>("same");
  // Matching rows show that ".", ".." and doubled slashes are normalised and links are followed.
  // Missing paths compare equal only when they normalise to the same place, and an empty path
  // matches nothing, not even another empty one.
  QTest::newRow("identical") << "x" << "x" << true;
  QTest::newRow("dot slash") << "x" << "./x" << true;
  QTest::newRow("up and back") << "x" << "dir/../x" << true;
  QTest::newRow("double slash") << "x" << "dir//..//x" << true;
  QTest::newRow("hard link") << "x" << "hard" << true;
  QTest::newRow("symlink") << "soft" << "x" << true;
  QTest::newRow("distinct files") << "x" << "y" << false;
  QTest::newRow("missing, same place") << "dir/new.mp4" << "./dir/../dir/new.mp4" << true;
  QTest::newRow("missing, trailing slash") << "gone" << "gone/" << true;
  QTest::newRow("missing, other place") << "dir/new.mp4" << "new.mp4" << false;
  QTest::newRow("missing vs existing") << "x2" << "x" << false;
  QTest::newRow("empty vs empty") << "" << "" << false;
  QTest::newRow("empty vs file") << "" << "x" << false;
}

void TestFileNames::sameFile() {
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(bool, same);
  // Empty stays empty, so the empty rows test SameFile on an empty string rather than on root_,
  // which is the directory itself.
  const auto full = [this](const QString& p) {
    return p.isEmpty() ? std::string() : root_ + p.toStdString();
  };
  QCOMPARE(zun::SameFile(full(a), full(b)), same);
  // Each pair is checked in both orders, so the answer must not depend on which argument is first
  // or which one exists.
  QCOMPARE(zun::SameFile(full(b), full(a)), same);
  // Relative spellings go through the working directory.
  QVERIFY(::chdir(root_.c_str()) == 0);
  // a stays relative here while b is absolute; an empty a stays empty, so the empty rows still
  // expect false.
  QCOMPARE(zun::SameFile(a.toStdString(), full(b)), same);
}

QTEST_APPLESS_MAIN(TestFileNames)
#include "test_file_names.moc"
