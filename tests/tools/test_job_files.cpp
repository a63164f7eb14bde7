// A job's files end either as they were or replaced by a whole result.
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "tools/job_files.h"

using namespace zun;

namespace {

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

class TestJobFiles : public QObject {
  Q_OBJECT

 private slots:
  void endings_data() {
    QTest::addColumn<bool>("existed");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file, success") << false << true << QByteArray("new");
    QTest::newRow("new file, failure") << false << false << QByteArray("<missing>");
    QTest::newRow("replaced, success") << true << true << QByteArray("new");
    QTest::newRow("replaced, failure") << true << false << QByteArray("old");
  }

  void endings() {
    QFETCH(bool, existed);
    QFETCH(bool, succeeded);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("out put.wav");
    if (existed) QVERIFY(Write(path, "old"));
    JobFiles files;
    files.BeforeWrite(path.toStdString());
    QVERIFY(!QFile::exists(path));  // the tool never meets the old file
    if (existed) {
      const QString aside = QString::fromStdString(files.MovedAside(path.toStdString()));
      QVERIFY(aside.startsWith(dir.filePath(".out put.wav.zun-old-")));
      QCOMPARE(Read(aside), QByteArray("old"));
    }
    QVERIFY(Write(path, "new"));
    files.BeforeWrite(path.toStdString());  // a later step writing it again keeps the old one
    succeeded ? files.Commit() : files.RollBack();
    QCOMPARE(Read(path), after);
    // Nothing of ours is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
             after == "<missing>" ? 0 : 1);
  }

  // A folder where nothing can be renamed: read-only for us, or (for root, whom permissions do
  // not stop) a read-only file system.
  void unmovableFileThrowsAndStays() {
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.mp4");
    const std::string folder = dir.path().toStdString();
    const bool root = geteuid() == 0;
    if (root) {
      if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) QSKIP("no tmpfs mount here");
      QVERIFY(Write(path, "old"));
      QCOMPARE(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else {
      QVERIFY(Write(path, "old"));
      QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    }
    JobFiles files;
    QVERIFY_THROWS_EXCEPTION(std::system_error, files.BeforeWrite(path.toStdString()));
    QCOMPARE(Read(path), QByteArray("old"));
    if (root)
      umount2(folder.c_str(), MNT_DETACH);
    else
      QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner));
  }
};

QTEST_APPLESS_MAIN(TestJobFiles)
#include "test_job_files.moc"
