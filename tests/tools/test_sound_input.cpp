/*
 * Checks how the sound input is picked, with an injected environment lookup in place of the
 * process environment. PulseSocketPath turns PULSE_SERVER and XDG_RUNTIME_DIR into a socket path;
 * DetectSoundInput weighs that server against an ALSA list file. initTestCase builds, once for all
 * tests, a temporary tree with a listening socket under run/pulse, a closed one under dead/pulse,
 * and two list files; cleanupTestCase closes the listener.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <fstream>
#include <map>

#include "tools/sound_input.h"

namespace {

zun::EnvLookup Env(const std::map<std::string, std::string>& values) {
  // The lambda holds its own copy of the map, so the c_str pointers it returns stay valid as long
  // as the lookup exists; an unset name gives nullptr.
  return [values](const char* name) -> const char* {
    const auto found = values.find(name);
    return found == values.end() ? nullptr : found->second.c_str();
  };
}

// A socket that accepts connections, as a sound server's does.
int Listen(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The {} zeroes the address, which supplies the closing NUL, so the path must be shorter than
  // sun_path.
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

class TestSoundInput : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::string root_;
  std::string captureList_;
  std::string playbackList_;
  int server_ = -1;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    root_ = dir_.path().toStdString();
    QVERIFY(QDir(dir_.path()).mkpath("run/pulse"));
    QVERIFY(QDir(dir_.path()).mkpath("dead/pulse"));
    server_ = Listen(root_ + "/run/pulse/native");
    QVERIFY(server_ >= 0);
    // A socket nobody listens on any more, as a crashed server leaves it.
    const int dead = Listen(root_ + "/dead/pulse/native");
    QVERIFY(dead >= 0);
    close(dead);
    captureList_ = root_ + "/pcm-capture";
    playbackList_ = root_ + "/pcm-playback";
    // Each list holds one line: the first names a device with capture, the second one with
    // playback only.
    std::ofstream(captureList_)
        << "00-00: ALC892 Analog : ALC892 Analog : playback 1 : capture 1\n";
    std::ofstream(playbackList_) << "00-03: HDMI 0 : HDMI 0 : playback 1\n";
  }

  void cleanupTestCase() { close(server_); }

  // Without PULSE_SERVER the path is the runtime directory plus pulse/native, with no doubled
  // slash; a unix: prefix is dropped and a bare path taken as it is; a network server or nothing
  // set gives an empty path.
  void socketPath_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("path");
    QTest::newRow("runtime directory") << ""
                                       << "/run/user/1000"
                                       << "/run/user/1000/pulse/native";
    QTest::newRow("runtime directory with slash") << ""
                                                  << "/run/user/1000/"
                                                  << "/run/user/1000/pulse/native";
    QTest::newRow("unix server") << "unix:/tmp/pulse.sock"
                                 << "/run/user/1000"
                                 << "/tmp/pulse.sock";
    QTest::newRow("path server") << "/tmp/pulse.sock"
                                 << ""
                                 << "/tmp/pulse.sock";
    QTest::newRow("network server") << "tcp:studio:4713"
                                    << "/run/user/1000"
                                    << "";
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << "";
  }

  void socketPath() {
    QFETCH(QString, server);
    QFETCH(QString, runtime);
    QFETCH(QString, path);
    std::map<std::string, std::string> env;
    // An empty column leaves the variable unset rather than set to empty text.
    if (!server.isEmpty()) env["PULSE_SERVER"] = server.toStdString();
    if (!runtime.isEmpty()) env["XDG_RUNTIME_DIR"] = runtime.toStdString();
    QCOMPARE(QString::fromStdString(zun::PulseSocketPath(Env(env))), path);
  }

  void detect_data() {
    QTest::addColumn<QString>("runtime");  // under the test's folder
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("alsaCapture");
    QTest::addColumn<int>("found");
    const int pulse = int(zun::SoundInput::Pulse);
    const int alsa = int(zun::SoundInput::Alsa);
    const int none = int(zun::SoundInput::None);
    // run has a listener, dead a socket nobody answers, missing no folder at all; in these rows a
    // listener or PULSE_SERVER gives Pulse, otherwise a capture line gives Alsa, otherwise None.
    QTest::newRow("PulseAudio answers") << "run"
                                        << "" << true << pulse;
    QTest::newRow("PulseAudio gone, ALSA can capture") << "dead"
                                                       << "" << true << alsa;
    QTest::newRow("no server, ALSA can capture") << "missing"
                                                 << "" << true << alsa;
    QTest::newRow("no server, ALSA plays only") << "dead"
                                                << "" << false << none;
    // A tcp: server counts as Pulse with no local socket and no capture device.
    QTest::newRow("network server set up") << "missing"
                                           << "tcp:studio" << false << pulse;
  }

  void detect() {
    QFETCH(QString, runtime);
    QFETCH(QString, server);
    QFETCH(bool, alsaCapture);
    QFETCH(int, found);
    std::map<std::string, std::string> env{
        {"XDG_RUNTIME_DIR", root_ + "/" + runtime.toStdString()}};
    if (!server.isEmpty()) env["PULSE_SERVER"] = server.toStdString();
    const auto input = zun::DetectSoundInput(Env(env), alsaCapture ? captureList_ : playbackList_);
    QCOMPARE(int(input), found);
  }

  // A list file that cannot be found counts as no capture.
  void missingList() { QVERIFY(!zun::AlsaHasCapture(root_ + "/no-such-list")); }
};

QTEST_APPLESS_MAIN(TestSoundInput)
#include "test_sound_input.moc"
