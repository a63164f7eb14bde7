#pragma once

// Real media for end-to-end tests, made by the system's ffmpeg, and measurements of what the
// program under test wrote. Every helper reports failure through its result (false, nullopt,
// empty) and leaves the reason, with the tool's stderr, in LastError() and in a warning, so a
// test can say QVERIFY2(MakeNoisyClip(...), qPrintable(LastError())).

#include <QByteArray>
#include <QColor>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace zun::testmedia {

inline constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";
inline constexpr const char* kFfprobe = "/usr/bin/ffprobe";
inline constexpr const char* kSox = "/usr/bin/sox";

inline constexpr int kSampleRate = 48000;
inline constexpr int kFrameRate = 10;
inline constexpr double kNoiseAmplitude = 0.05;
inline constexpr double kToneAmplitude = 0.5;
inline constexpr double kToneHz = 440.0;

// A tool that hangs must not hold the whole suite until ctest's timeout.
inline constexpr int kToolTimeoutMs = 120000;

namespace detail {

inline QString& ErrorSlot() {
  static QString error;
  return error;
}

inline void Fail(const QString& message) {
  ErrorSlot() = message;
  qWarning().noquote() << "testmedia:" << message;
}

inline QString Num(double value) { return QString::number(value, 'f', 3); }

}  // namespace detail

// Why the most recent helper failed.
inline const QString& LastError() { return detail::ErrorSlot(); }

struct ToolOutput {
  QByteArray out;
  QByteArray err;
};

// Runs program with args as an argument vector and waits for it. Anything but a normal exit
// with status 0 is a failure.
inline std::optional<ToolOutput> RunProgram(const QString& program, const QStringList& args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, args);
  const QString commandLine = program + " " + args.join(' ');
  if (!process.waitForStarted(kToolTimeoutMs)) {
    detail::Fail(commandLine + ": could not start: " + process.errorString());
    return std::nullopt;
  }
  if (!process.waitForFinished(kToolTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    detail::Fail(commandLine + ": did not finish");
    return std::nullopt;
  }
  ToolOutput output{process.readAllStandardOutput(), process.readAllStandardError()};
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    detail::Fail(commandLine + ": exit " + QString::number(process.exitCode()) + ": " +
                 QString::fromLocal8Bit(output.err).trimmed());
    return std::nullopt;
  }
  return output;
}

inline std::optional<ToolOutput> RunFfmpeg(const QStringList& args) {
  return RunProgram(kFfmpeg,
                    QStringList{"-nostdin", "-y", "-hide_banner", "-loglevel", "error"} + args);
}

namespace detail {

// lavfi inputs for the test sound: steady white noise for the whole length, and a tone that
// starts at noiseOnlySeconds. aevalsrc gates the tone sample-exactly, so the noise-only stretch
// holds no trace of it.
inline QStringList SoundInputs(double seconds, double noiseOnlySeconds) {
  const QString noise = QString(
                            "anoisesrc=color=white:amplitude=%1:sample_rate=%2:duration=%3"
                            ":seed=12345")
                            .arg(Num(kNoiseAmplitude))
                            .arg(kSampleRate)
                            .arg(Num(seconds));
  const QString tone = QString("aevalsrc=exprs='%1*sin(2*PI*%2*t)*gte(t,%3)':s=%4:d=%5")
                           .arg(Num(kToneAmplitude), Num(kToneHz), Num(noiseOnlySeconds))
                           .arg(kSampleRate)
                           .arg(Num(seconds));
  return {"-f", "lavfi", "-i", noise, "-f", "lavfi", "-i", tone};
}

// Mixes the two sound inputs, the noise at input firstInput, at their own levels into [snd].
inline QStringList SoundFilter(int firstInput) {
  const QString graph = QString(
                            "[%1:a][%2:a]amix=inputs=2:duration=first:normalize=0,"
                            "aformat=sample_fmts=s16:sample_rates=%3:channel_layouts=mono[snd]")
                            .arg(firstInput)
                            .arg(firstInput + 1)
                            .arg(kSampleRate);
  return {"-filter_complex", graph};
}

inline QStringList PictureInput(double seconds, int width, int height) {
  return {"-f", "lavfi", "-i",
          QString("testsrc2=size=%1x%2:rate=%3:duration=%4")
              .arg(width)
              .arg(height)
              .arg(kFrameRate)
              .arg(Num(seconds))};
}

inline QStringList PictureCodec() {
  return {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
}

// MP4-family containers take no PCM; elsewhere PCM keeps the measured levels exact.
inline QStringList SoundCodecFor(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == "mp4" || ext == "m4v" || ext == "mov") return {"-c:a", "aac", "-b:a", "128k"};
  return {"-c:a", "pcm_s16le"};
}

inline bool MakeClip(const QString& path, double seconds, int width, int height,
                     double noiseOnlySeconds, bool audioFirst) {
  QStringList args = PictureInput(seconds, width, height) + SoundInputs(seconds, noiseOnlySeconds) +
                     SoundFilter(1);
  args += audioFirst ? QStringList{"-map", "[snd]", "-map", "0:v"}
                     : QStringList{"-map", "0:v", "-map", "[snd]"};
  args += PictureCodec() + SoundCodecFor(path) + QStringList{"-t", Num(seconds), path};
  return RunFfmpeg(args).has_value();
}

}  // namespace detail

// Video stream 0, mono 48 kHz sound stream 1: noise only in [0, noiseOnlySeconds), then noise
// plus a 440 Hz tone. AAC for .mp4/.m4v/.mov, PCM otherwise.
inline bool MakeNoisyClip(const QString& path, double seconds, int width, int height,
                          double noiseOnlySeconds = 1.0) {
  return detail::MakeClip(path, seconds, width, height, noiseOnlySeconds, false);
}

// Sound stream 0, video stream 1, with the same sound as MakeNoisyClip.
inline bool MakeClipAudioFirst(const QString& path, double seconds, int width, int height) {
  return detail::MakeClip(path, seconds, width, height, 1.0, true);
}

inline bool MakeClipNoAudio(const QString& path, double seconds, int width, int height) {
  return RunFfmpeg(detail::PictureInput(seconds, width, height) + detail::PictureCodec() +
                   QStringList{"-t", detail::Num(seconds), path})
      .has_value();
}

// The MakeNoisyClip sound alone, as 16-bit PCM WAV.
inline bool MakeNoisyWav(const QString& path, double seconds, double noiseOnlySeconds = 1.0) {
  return RunFfmpeg(
             detail::SoundInputs(seconds, noiseOnlySeconds) + detail::SoundFilter(0) +
             QStringList{"-map", "[snd]", "-c:a", "pcm_s16le", "-t", detail::Num(seconds), path})
      .has_value();
}

// Plain text. Kept short: ffmpeg's tty demuxer would take a long .txt for an ANSI-art video.
inline bool MakeNotMedia(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write("This is not a video.\n") < 0) {
    detail::Fail(path + ": cannot write: " + file.errorString());
    return false;
  }
  return true;
}

// RGBA PNG: opaque magenta over the left width/2 columns, fully transparent to the right.
inline bool MakeWatermarkPng(const QString& path, int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull()) {
    detail::Fail(QString("cannot make a %1x%2 image").arg(width).arg(height));
    return false;
  }
  image.fill(qRgba(0, 0, 0, 0));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width / 2; ++x) image.setPixel(x, y, qRgba(255, 0, 255, 255));
  }
  if (!image.save(path, "PNG")) {
    detail::Fail(path + ": cannot save PNG");
    return false;
  }
  return true;
}

// Container duration as ffprobe reports it.
inline std::optional<double> DurationSeconds(const QString& path) {
  const auto result = RunProgram(kFfprobe, {"-v", "error", "-show_entries", "format=duration",
                                            "-of", "default=nw=1:nk=1", path});
  if (!result) return std::nullopt;
  bool ok = false;
  const double seconds = QString::fromUtf8(result->out).trimmed().toDouble(&ok);
  if (!ok) {
    detail::Fail(path + ": no duration: " + QString::fromUtf8(result->out).trimmed());
    return std::nullopt;
  }
  return seconds;
}

// Size of the first video stream.
inline std::optional<QSize> VideoSize(const QString& path) {
  const auto result =
      RunProgram(kFfprobe, {"-v", "error", "-select_streams", "v:0", "-show_entries",
                            "stream=width,height", "-of", "csv=p=0:s=x", path});
  if (!result) return std::nullopt;
  const QString text = QString::fromUtf8(result->out).trimmed();
  const QStringList parts = text.split('x');
  bool okW = false;
  bool okH = false;
  const int width = parts.value(0).toInt(&okW);
  const int height = parts.value(1).toInt(&okH);
  if (parts.size() != 2 || !okW || !okH) {
    detail::Fail(path + ": no video size: " + text);
    return std::nullopt;
  }
  return QSize(width, height);
}

// codec_type of every stream in file order ("video", "audio", ...); empty when ffprobe cannot
// read the file at all.
inline QStringList StreamTypes(const QString& path) {
  const auto result = RunProgram(kFfprobe, {"-v", "error", "-show_entries", "stream=codec_type",
                                            "-of", "default=nw=1:nk=1", path});
  if (!result) return {};
  return QString::fromUtf8(result->out).split('\n', Qt::SkipEmptyParts);
}

// RMS level of [start, start + length), mixed to mono, in dB relative to a full-scale square
// wave (a full-scale sine reads -3 dB). Silence gives -infinity.
inline std::optional<double> RmsDb(const QString& path, double start, double length) {
  const auto result = RunFfmpeg({"-i", path, "-ss", detail::Num(start), "-t", detail::Num(length),
                                 "-vn", "-ac", "1", "-ar", QString::number(kSampleRate), "-c:a",
                                 "pcm_s16le", "-f", "s16le", "-"});
  if (!result) return std::nullopt;
  const qsizetype count = result->out.size() / 2;
  if (count == 0) {
    detail::Fail(path + ": no sound between " + detail::Num(start) + " s and " +
                 detail::Num(start + length) + " s");
    return std::nullopt;
  }
  double sumOfSquares = 0.0;
  for (qsizetype i = 0; i < count; ++i) {
    std::int16_t sample = 0;
    std::memcpy(&sample, result->out.constData() + 2 * i, sizeof sample);
    sumOfSquares += static_cast<double>(sample) * sample;
  }
  if (sumOfSquares == 0.0) return -std::numeric_limits<double>::infinity();
  const double rms = std::sqrt(sumOfSquares / static_cast<double>(count));
  return 20.0 * std::log10(rms / 32768.0);
}

// The first frame shown at or after t seconds.
inline std::optional<QImage> FrameAt(const QString& path, double t) {
  QTemporaryDir dir;
  if (!dir.isValid()) {
    detail::Fail("cannot make a temporary directory: " + dir.errorString());
    return std::nullopt;
  }
  const QString png = dir.filePath("frame.png");
  if (!RunFfmpeg({"-ss", detail::Num(t), "-i", path, "-frames:v", "1", png})) return std::nullopt;
  QImage image;
  if (!image.load(png, "PNG")) {
    detail::Fail(path + ": no frame at " + detail::Num(t) + " s");
    return std::nullopt;
  }
  return image;
}

// Average colour of rect, so that chroma subsampling and encoder noise at single pixels do not
// decide a test.
inline QColor MeanColor(const QImage& image, const QRect& rect) {
  const QRect area = rect.intersected(image.rect());
  if (area.isEmpty()) return {};
  double red = 0;
  double green = 0;
  double blue = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      red += qRed(pixel);
      green += qGreen(pixel);
      blue += qBlue(pixel);
    }
  }
  const double n = static_cast<double>(area.width()) * area.height();
  return QColor(qRound(red / n), qRound(green / n), qRound(blue / n));
}

// Whole file content; empty when it cannot be read.
inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// True only when both files can be read and hold the same bytes.
inline bool SameBytes(const QString& a, const QString& b) {
  QFile fileA(a);
  QFile fileB(b);
  if (!fileA.open(QIODevice::ReadOnly) || !fileB.open(QIODevice::ReadOnly)) return false;
  return fileA.readAll() == fileB.readAll();
}

}  // namespace zun::testmedia
