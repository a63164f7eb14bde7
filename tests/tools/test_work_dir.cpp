/*
 * Tests the work-directory helpers: picking the system temp directory from TEMP, TMP and TMPDIR,
 * formatting a local-time stamp, building the work path, creating it as a 0700 directory owned by
 * the effective user, choosing a temp base that others cannot tamper with, telling a swapped
 * directory by its identity, and removing it only when empty. Environment reads go through lookup
 * lambdas over a local map, so most cases never touch the real environment. EnvGuard covers the
 * cases that do, restoring the variable at scope exit. LStat and IsPrivateDir inspect results
 * without following links, so a planted symbolic link is seen as a link and not as its target.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>
#include <cstdlib>
#include <ctime>
#include <map>

#include "tools/work_dir.h"

using namespace zun;

namespace {

// A fixed stamp in the 14-digit form that TimeStamp produces, so that the expected paths can be
// written out in full.
const std::string kStamp = "20261214090503";

// The outcome of one lstat call; the default value, with exists false, stands for any failure.
struct FileState {
  bool exists = false;
  mode_t mode = 0;
  uid_t uid = 0;
};

FileState LStat(const std::string& path) {
  // Trailing slashes are stripped because a trailing slash makes lstat resolve a symbolic link to
  // its target. For example "/a/link//" is looked at as "/a/link". The size check keeps "/"
  // itself.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  struct stat st;
  if (lstat(p.c_str(), &st) != 0) return {};
  return {true, st.st_mode, st.st_uid};
}

bool IsPrivateDir(const std::string& path) {
  FileState s = LStat(path);
  // The mask keeps the permission bits and the setuid, setgid and sticky bits, so only exactly
  // 0700 passes. 0755 fails, and so does 01700.
  return s.exists && S_ISDIR(s.mode) && (s.mode & 07777) == 0700 && s.uid == geteuid();
}

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  // A null getenv result leaves saved_ empty, so a variable that was unset is unset again later,
  // while one that was set to "" is set back to "".
  explicit EnvGuard(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    if (value != nullptr) saved_ = value;
  }
  ~EnvGuard() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
    // The C library rereads TZ only on tzset, so a test that changed TZ would otherwise leave
    // later local-time conversions in the wrong zone.
    tzset();
  }
  // Copying is deleted so that two guards cannot both restore the same variable.
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  // Not owned. Every guard here is given a string literal, which outlives it.
  const char* name_;
  std::optional<std::string> saved_;
};

}  // namespace

class TestWorkDir : public QObject {
  Q_OBJECT

 private slots:
  void systemTempDir_data();
  void systemTempDir();
  void systemTempDirReadsEnvironment();
  void timeStamp_data();
  void timeStamp();
  void workDirPath();
  void createsPrivateDir_data();
  void createsPrivateDir();
  void sameSecondGetsOwnDir();
  void safeTempBase_data();
  void safeTempBase();
  void identityTellsSwappedDir();
  void plantedPathGetsFreshDir_data();
  void plantedPathGetsFreshDir();
  void missingParentLeavesPath();
  void removeOnlyWhenEmpty();
};

// A null QByteArray stands for an unset variable and "" for one that is set but empty; the lookup
// in systemTempDir maps only null to nullptr. The rows fix the precedence TEMP, then TMP, then
// TMPDIR, with empty values skipped, "/tmp/" as the fallback, and one slash added only when it is
// missing.
void TestWorkDir::systemTempDir_data() {
  QTest::addColumn<QByteArray>("temp");
  QTest::addColumn<QByteArray>("tmp");
  QTest::addColumn<QByteArray>("tmpdir");
  QTest::addColumn<QByteArray>("dir");

  const QByteArray unset;
  const QByteArray empty("");
  QTest::newRow("all unset") << unset << unset << unset << QByteArray("/tmp/");
  QTest::newRow("all empty") << empty << empty << empty << QByteArray("/tmp/");
  QTest::newRow("TEMP without slash")
      << QByteArray("/var/tmp") << unset << unset << QByteArray("/var/tmp/");
  QTest::newRow("TEMP with slash")
      << QByteArray("/var/tmp/") << unset << unset << QByteArray("/var/tmp/");
  QTest::newRow("TEMP first") << QByteArray("/a") << QByteArray("/b") << QByteArray("/c")
                              << QByteArray("/a/");
  QTest::newRow("TEMP empty, TMP set")
      << empty << QByteArray("/b") << QByteArray("/c") << QByteArray("/b/");
  QTest::newRow("TMPDIR when both empty")
      << empty << empty << QByteArray("/c") << QByteArray("/c/");
  QTest::newRow("TMPDIR when both unset")
      << unset << unset << QByteArray("/c/") << QByteArray("/c/");
  // A trailing backslash counts as the end of the path here: no slash is appended after it.
  QTest::newRow("backslash kept") << QByteArray("/odd\\") << unset << unset << QByteArray("/odd\\");
  // The root stays "/" and does not become "//".
  QTest::newRow("root") << QByteArray("/") << unset << unset << QByteArray("/");
}

void TestWorkDir::systemTempDir() {
  QFETCH(QByteArray, temp);
  QFETCH(QByteArray, tmp);
  QFETCH(QByteArray, tmpdir);
  QFETCH(QByteArray, dir);
  const std::map<std::string, QByteArray> env = {{"TEMP", temp}, {"TMP", tmp}, {"TMPDIR", tmpdir}};
  // The returned pointers point into env, which lives until the end of this test, so they stay
  // valid for the whole SystemTempDir call.
  EnvLookup lookup = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() || it->second.isNull() ? nullptr : it->second.constData();
  };
  QCOMPARE(QByteArray::fromStdString(SystemTempDir(lookup)), dir);
}

// The guards are made before any setenv, so their destructors restore all three variables even
// when QCOMPARE returns early. With TEMP empty and TMP set to "/var/tmp", the expected result is
// "/var/tmp/".
void TestWorkDir::systemTempDirReadsEnvironment() {
  EnvGuard temp("TEMP");
  EnvGuard tmp("TMP");
  EnvGuard tmpdir("TMPDIR");
  setenv("TEMP", "", 1);
  setenv("TMP", "/var/tmp", 1);
  unsetenv("TMPDIR");
  QCOMPARE(SystemTempDir(), std::string("/var/tmp/"));
}

void TestWorkDir::timeStamp_data() {
  QTest::addColumn<QByteArray>("zone");
  QTest::addColumn<qint64>("when");
  QTest::addColumn<QByteArray>("stamp");

  QTest::newRow("UTC") << QByteArray("UTC") << qint64{1797239103} << QByteArray("20261214090503");
  QTest::newRow("epoch") << QByteArray("UTC") << qint64{0} << QByteArray("19700101000000");
  // POSIX TZ offsets count hours west of UTC, so "XYZ-3" is three hours east and the stamp's hour
  // goes from 09 to 12. "XYZ+10" is ten hours west, which turns 09 into 23 on the previous day.
  QTest::newRow("local time, three hours east")
      << QByteArray("XYZ-3") << qint64{1797239103} << QByteArray("20261214120503");
  QTest::newRow("local time, day before")
      << QByteArray("XYZ+10") << qint64{1797239103} << QByteArray("20261213230503");
}

void TestWorkDir::timeStamp() {
  QFETCH(QByteArray, zone);
  QFETCH(qint64, when);
  QFETCH(QByteArray, stamp);
  EnvGuard tz("TZ");
  // TZ is set and then tzset is called, so that TimeStamp's local-time conversion uses this row's
  // zone.
  setenv("TZ", zone.constData(), 1);
  tzset();
  const std::string got = TimeStamp(static_cast<std::time_t>(when));
  QCOMPARE(QByteArray::fromStdString(got), stamp);
}

void TestWorkDir::workDirPath() {
  // WorkDirPath does not collapse slashes: the base already ends in "/" and another is added
  // before the directory name.
  QCOMPARE(WorkDirPath("/tmp/", kStamp), std::string("/tmp//ZunVideoTools_20261214090503/"));
  QCOMPARE(WorkDirPath("/var/tmp/", kStamp),
           std::string("/var/tmp//ZunVideoTools_20261214090503/"));
}

// A umask of 0700 would strip every owner bit from mkdir's mode, so the checks pass only if the
// final mode does not depend on the umask.
void TestWorkDir::createsPrivateDir_data() {
  QTest::addColumn<int>("mask");
  QTest::newRow("umask 022") << 022;
  QTest::newRow("umask 077") << 077;
  QTest::newRow("umask 000") << 0;
  QTest::newRow("umask 700") << 0700;
}

void TestWorkDir::createsPrivateDir() {
  QFETCH(int, mask);
  QTemporaryDir parent;
  const std::string path = WorkDirPath(parent.path().toStdString() + "/", kStamp);

  // The umask is process-wide, so it is changed for this call only and restored at once, before
  // QTemporaryDir or later tests create anything.
  const mode_t saved = umask(static_cast<mode_t>(mask));
  const std::string got = CreateWorkDir(path);
  umask(saved);

  QCOMPARE(got, path);
  QVERIFY(IsPrivateDir(path));
}

void TestWorkDir::sameSecondGetsOwnDir() {
  QTemporaryDir parent;
  const std::string path = WorkDirPath(parent.path().toStdString() + "/", kStamp);
  // The first call takes the plain path, and a file is put in it to stand for a running copy's
  // work.
  QCOMPARE(CreateWorkDir(path), path);
  QVERIFY(QFile(QString::fromStdString(path + "work.wav")).open(QIODevice::WriteOnly));
  // A second copy started in the same second: its work files must not meet ours.
  const std::string second = CreateWorkDir(path);
  QVERIFY(second != path);
  // The second directory's name is the first one's name without its trailing slash, followed by
  // "_" and a suffix.
  QVERIFY(second.starts_with(path.substr(0, path.size() - 1) + "_"));
  QVERIFY(IsPrivateDir(second));
  QVERIFY(QFile::exists(QString::fromStdString(path + "work.wav")));
}

// mode is set on the candidate temp directory, foreign hands it to another uid, and used says
// whether SafeTempBase keeps it. With the sticky bit, 01777 is accepted; 0777 and 0770 without it
// are not.
void TestWorkDir::safeTempBase_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("foreign");
  QTest::addColumn<bool>("used");
  QTest::newRow("private") << 0700 << false << true;
  QTest::newRow("readable by all") << 0755 << false << true;
  QTest::newRow("writable by all, sticky") << 01777 << false << true;
  QTest::newRow("writable by all, not sticky") << 0777 << false << false;
  QTest::newRow("writable by the group, not sticky") << 0770 << false << false;
  QTest::newRow("another user's") << 0755 << true << false;
}

// A temporary directory where others can rename our entries is passed over
// for the runtime directory, else for a private folder in the cache.
void TestWorkDir::safeTempBase() {
  QFETCH(int, mode);
  QFETCH(bool, foreign);
  QFETCH(bool, used);
  QTemporaryDir root;
  const std::string temp = root.path().toStdString() + "/temp/";
  QCOMPARE(mkdir(temp.c_str(), 0700), 0);
  QCOMPARE(chmod(temp.c_str(), static_cast<mode_t>(mode)), 0);
  // A non-root run skips before trying chown. For root, a failed chown skips as well.
  if (foreign && (geteuid() != 0 || chown(temp.c_str(), 65534, 65534) != 0))
    QSKIP("giving a directory to another user needs root");
  const std::string runtime = root.path().toStdString() + "/runtime";
  const std::string home = root.path().toStdString() + "/home";
  QCOMPARE(mkdir(runtime.c_str(), 0700), 0);
  QCOMPARE(mkdir(home.c_str(), 0755), 0);
  // The runtime directory starts private, and HOME is where the cache fallback is expected to go.
  std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", runtime}, {"HOME", home}};
  const auto lookup = [&](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  QCOMPARE(SafeTempBase(temp, lookup), used ? temp : runtime + "/");
  if (used) return;
  // A runtime directory that others can enter is no better.
  QCOMPARE(chmod(runtime.c_str(), 0755), 0);
  const std::string cache = SafeTempBase(temp, lookup);
  QCOMPARE(cache, home + "/.cache/zun-video-tools/");
  QVERIFY(IsPrivateDir(cache));
}

void TestWorkDir::identityTellsSwappedDir() {
  QTemporaryDir parent;
  const std::string path = CreateWorkDir(WorkDirPath(parent.path().toStdString() + "/", kStamp));
  const auto made = PrivateWorkDirIdentity(path);
  QVERIFY(made);
  // The identity is stable: asking twice about the same untouched directory gives equal values.
  QCOMPARE(PrivateWorkDirIdentity(path), made);
  // Renamed away and replaced by a look-alike.
  const std::string plain = path.substr(0, path.size() - 1);
  QCOMPARE(rename(plain.c_str(), (plain + ".old").c_str()), 0);
  QCOMPARE(mkdir(plain.c_str(), 0700), 0);
  // The look-alike has the same name, owner and mode, yet its identity differs from the recorded
  // one.
  QVERIFY(PrivateWorkDirIdentity(path) != made);
  QCOMPARE(chmod(plain.c_str(), 0777), 0);
  // A directory that others can write yields no identity at all, and neither does a symbolic link
  // in its place.
  QVERIFY(!PrivateWorkDirIdentity(path));
  QCOMPARE(rmdir(plain.c_str()), 0);
  QCOMPARE(symlink((plain + ".old").c_str(), plain.c_str()), 0);
  QVERIFY(!PrivateWorkDirIdentity(path));
}

// The kinds of thing placed at the work path before CreateWorkDir runs.
enum class Planted { Symlink, OpenDir, GroupWritableDir, OthersWritableDir, File, ForeignDir };

void TestWorkDir::plantedPathGetsFreshDir_data() {
  QTest::addColumn<int>("planted");
  QTest::newRow("symbolic link to a private dir") << int(Planted::Symlink);
  QTest::newRow("dir with mode 0777") << int(Planted::OpenDir);
  QTest::newRow("dir with mode 0770") << int(Planted::GroupWritableDir);
  QTest::newRow("dir with mode 0702") << int(Planted::OthersWritableDir);
  QTest::newRow("regular file") << int(Planted::File);
  QTest::newRow("dir of another user") << int(Planted::ForeignDir);
}

// Whatever sits at the path, CreateWorkDir must leave it alone and return a fresh, empty, private
// directory with a suffixed name.
void TestWorkDir::plantedPathGetsFreshDir() {
  QFETCH(int, planted);
  QTemporaryDir parent;
  QTemporaryDir elsewhere;
  const std::string parentDir = parent.path().toStdString() + "/";
  const std::string path = WorkDirPath(parentDir, kStamp);
  const std::string name = path.substr(0, path.size() - 1);
  const std::string target = elsewhere.path().toStdString() + "/target";

  switch (static_cast<Planted>(planted)) {
    case Planted::Symlink:
      QCOMPARE(mkdir(target.c_str(), 0700), 0);
      QCOMPARE(symlink(target.c_str(), name.c_str()), 0);
      break;
    case Planted::OpenDir:
    case Planted::GroupWritableDir:
    case Planted::OthersWritableDir: {
      const Planted kind = static_cast<Planted>(planted);
      const mode_t mode = kind == Planted::OpenDir            ? 0777
                          : kind == Planted::GroupWritableDir ? 0770
                                                              : 0702;
      // The directory is made as 0700 and then chmod sets the exact mode, since mkdir's mode is
      // cut by the umask.
      QCOMPARE(mkdir(name.c_str(), 0700), 0);
      QCOMPARE(chmod(name.c_str(), mode), 0);
      break;
    }
    case Planted::File:
      QVERIFY(QFile(QString::fromStdString(name)).open(QIODevice::WriteOnly));
      break;
    case Planted::ForeignDir:
      if (geteuid() != 0) QSKIP("needs root to give a directory to another user");
      QCOMPARE(mkdir(name.c_str(), 0700), 0);
      QCOMPARE(chown(name.c_str(), 65534, 65534), 0);
      break;
  }
  // Recorded so the checks below can show that the planted entry kept its mode and owner.
  const FileState before = LStat(name);

  const std::string got = CreateWorkDir(path);

  // The double slash matches what WorkDirPath builds from a base that already ends in "/".
  const std::string prefix = parentDir + "/ZunVideoTools_" + kStamp + "_";
  QVERIFY2(got.starts_with(prefix), got.c_str());
  // The 7 characters after the prefix are a 6-character suffix plus the trailing slash that the
  // next check requires.
  QCOMPARE(got.size(), prefix.size() + 7);
  QVERIFY(got.ends_with("/"));
  QVERIFY(IsPrivateDir(got));
  QVERIFY(QDir(QString::fromStdString(got)).isEmpty());

  // What was planted is left as it was.
  const FileState after = LStat(name);
  QCOMPARE(after.mode, before.mode);
  QCOMPARE(after.uid, before.uid);
  // The link still points at the same target, and nothing was created inside the target through
  // it.
  if (static_cast<Planted>(planted) == Planted::Symlink) {
    QCOMPARE(QFile::symLinkTarget(QString::fromStdString(name)), QString::fromStdString(target));
    QVERIFY(IsPrivateDir(target));
    QVERIFY(QDir(QString::fromStdString(target)).isEmpty());
  }
}

// When the parent is missing, CreateWorkDir hands back the path unchanged and creates neither the
// parent nor anything else.
void TestWorkDir::missingParentLeavesPath() {
  QTemporaryDir parent;
  const std::string missing = parent.path().toStdString() + "/missing/";
  const std::string path = WorkDirPath(missing, kStamp);
  QCOMPARE(CreateWorkDir(path), path);
  QVERIFY(!LStat(missing).exists);
  QVERIFY(QDir(parent.path()).isEmpty());
}

void TestWorkDir::removeOnlyWhenEmpty() {
  QTemporaryDir parent;
  // The double slashes check that CreateWorkDir and RemoveWorkDirIfEmpty accept such paths as
  // given; CreateWorkDir returns them unchanged.
  const std::string empty = parent.path().toStdString() + "//empty/";
  const std::string full = parent.path().toStdString() + "//full/";
  QCOMPARE(CreateWorkDir(empty), empty);
  QCOMPARE(CreateWorkDir(full), full);
  QVERIFY(QFile(QString::fromStdString(full + "left.avi")).open(QIODevice::WriteOnly));

  RemoveWorkDirIfEmpty(empty);
  RemoveWorkDirIfEmpty(full);
  // A path that was never created is passed too; the test only requires that the call returns.
  RemoveWorkDirIfEmpty(parent.path().toStdString() + "/never_made/");

  QVERIFY(!LStat(empty).exists);
  QVERIFY(LStat(full).exists);
  QVERIFY(QFile::exists(QString::fromStdString(full + "left.avi")));
}

// No QApplication is created; QTemporaryDir, QFile and QDir need none.
QTEST_APPLESS_MAIN(TestWorkDir)
#include "test_work_dir.moc"
