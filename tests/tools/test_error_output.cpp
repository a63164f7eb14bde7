// Passing a tool's error output on without ever waiting for our own standard
// error, and keeping a bounded tail of it; how far a running process has read
// a file (the progress of a sox step).
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QtTest>

#include "tools/child_process.h"
#include "tools/error_output.h"
#include "tools/read_position.h"

using namespace zun;

namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      read = fds[0];
      write = fds[1];
      fcntl(read, F_SETFL, O_NONBLOCK);
    }
  }
  ~Pipe() {
    for (int fd : {read, write})
      if (fd >= 0) close(fd);
  }
  // Everything the relay writes, read until it has nothing left to write.
  QByteArray Drain(ErrorOutputRelay& relay) {
    QByteArray all;
    for (;;) {
      char buffer[65536];
      const ssize_t n = ::read(read, buffer, sizeof buffer);
      if (n > 0) {
        all.append(buffer, n);
        continue;
      }
      if (relay.WaitUntilWritten(20)) {
        // Nothing left with the relay; take what the pipe still holds.
        while (true) {
          const ssize_t rest = ::read(read, buffer, sizeof buffer);
          if (rest <= 0) break;
          all.append(buffer, rest);
        }
        return all;
      }
    }
  }
};

}  // namespace

class TestErrorOutput : public QObject {
  Q_OBJECT

 private slots:
  void passedOnInOrder() {
    Pipe pipe;
    ErrorOutputRelay relay(pipe.write, 1024 * 1024);
    QByteArray sent;
    for (int i = 0; i < 100; ++i) {
      const QByteArray chunk = QByteArray::number(i) + "\rframe=" + QByteArray(i, 'x') + '\n';
      relay.Write(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
      sent += chunk;
    }
    QCOMPARE(pipe.Drain(relay), sent);
    QCOMPARE(relay.dropped(), std::size_t{0});
  }

  // Nobody reads the pipe while the tool writes: the writes return, what fits
  // in the buffer waits, the rest goes with one line that says so.
  void blockedThenDroppedWithANote() {
    Pipe pipe;
    constexpr std::size_t kLimit = 64 * 1024;
    ErrorOutputRelay relay(pipe.write, kLimit);
    QByteArray sent;
    for (int i = 0; i < 1024; ++i) {
      const QByteArray chunk(1024, static_cast<char>('a' + i % 26));
      relay.Write(std::string_view(chunk.constData(), chunk.size()));
      sent += chunk;
    }
    QVERIFY(relay.dropped() > 0);
    const QByteArray got = pipe.Drain(relay);
    // Each time bytes had to go, one line says how many, in its place.
    const QByteArray prefix = "zun-video-tools: ";
    std::size_t noted = 0;
    QByteArray kept;
    qsizetype from = 0;
    for (qsizetype at; (at = got.indexOf(prefix, from)) >= 0;) {
      QByteArray before = got.mid(from, at - from);
      if (before.endsWith('\n')) before.chop(1);  // the note starts a line of its own
      kept += before;
      const qsizetype end = got.indexOf('\n', at);
      QVERIFY(end > at);
      const QByteArray line = got.mid(at, end - at + 1);
      const std::size_t count = line.mid(prefix.size()).split(' ').value(0).toULongLong();
      QCOMPARE(line, QByteArray::fromStdString(DroppedNote(count)));
      noted += count;
      from = end + 1;
    }
    QCOMPARE(from, got.size());  // nothing was let through after the last drop
    QCOMPARE(noted, relay.dropped());
    QCOMPARE(static_cast<std::size_t>(kept.size()), static_cast<std::size_t>(sent.size()) - noted);
    QVERIFY(sent.startsWith(kept.left(kLimit)));  // the first bytes came through whole, in order
  }

  void readerGoneEndsThePassingOn() {
    Pipe pipe;
    ErrorOutputRelay relay(pipe.write, 1024);
    close(pipe.read);
    pipe.read = -1;
    relay.Write("no one reads this\n");
    QVERIFY(relay.WaitUntilWritten(5000));
    relay.Write("nor this\n");  // the program goes on
  }

  void keptErrorOutputIsBounded_data() {
    QTest::addColumn<QList<int>>("chunks");  // sizes, in bytes
    QTest::newRow("small") << QList<int>{10, 20};
    QTest::newRow("many") << QList<int>(200, 4096);
    QTest::newRow("one huge") << QList<int>{10, 3 * static_cast<int>(kErrorOutputLimit), 5};
    QTest::newRow("just over") << QList<int>{static_cast<int>(kErrorOutputLimit), 1};
  }

  void keptErrorOutputIsBounded() {
    QFETCH(QList<int>, chunks);
    std::string kept;
    std::string all;
    int n = 0;
    for (int size : chunks) {
      std::string chunk(static_cast<std::size_t>(size), ' ');
      for (auto& c : chunk) c = static_cast<char>('a' + n++ % 26);
      KeepErrorOutput(kept, chunk);
      all += chunk;
      QVERIFY(kept.capacity() <= 2 * kErrorOutputLimit);
    }
    const std::size_t tail = std::min(all.size(), kErrorOutputLimit);
    QCOMPARE(kept, all.substr(all.size() - tail));
  }

  // A shell that opened the file as descriptor 3 and read its first line.
  void readPositionOfARunningProcess() {
    QTemporaryDir dir;
    const QString file = dir.filePath("input.txt");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("first line\nsecond line\nthird\n");
    out.close();
    ChildProcess reader("/bin/sh",
                        {"-c", "exec 3<\"$0\"; read line <&3; exec sleep 30",
                         QFile::encodeName(file).toStdString()});
    ReadPosition position(QFile::encodeName(file).toStdString());
    std::optional<ReadPosition::Reading> reading;
    QVERIFY(QTest::qWaitFor([&] {
      reading = position.Read({reader.pid()});
      return reading && reading->position > 0;
    }));
    QCOMPARE(reading->position, std::int64_t{11});  // "first line\n"
    QCOMPARE(reading->size, std::int64_t{29});
    QVERIFY(!position.Read({}));  // no process: nothing to tell
    QVERIFY(!ReadPosition("/nonexistent/file").Read({reader.pid()}));
  }
};

QTEST_APPLESS_MAIN(TestErrorOutput)
#include "test_error_output.moc"
