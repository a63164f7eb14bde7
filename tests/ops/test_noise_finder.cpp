// The rule that proposes a noise sample, over sounds made here sample by sample: a steady noise
// floor, speech-like bursts over it, digital silence, and noise that swells and fades.

#include <QtTest>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ops/noise_finder.h"
#include "ops/sound_levels.h"

namespace {

using Outcome = zun::NoiseSearch::Outcome;
// Rendered sounds use the rate the level analysis expects, so seconds and sample counts convert
// through it.
constexpr int kRate = zun::kLevelsSampleRate;
constexpr double kPi = 3.14159265358979323846;
constexpr double kNoise = 0.05;  // the floor's peak, full scale

// Noise is the steady floor alone, Speech is the floor plus syllables, Zeros is exact zero
// samples, and Swell is the floor scaled up and down at 1.5 Hz.
enum class Kind { Noise, Speech, Zeros, Swell };
// One section of a test sound; a Score plays its parts back to back.
struct Part {
  Kind kind;
  double seconds;
};
using Score = std::vector<Part>;

// Deterministic on every platform, unlike the standard distributions.
class Random {
 public:
  double Next() {  // [0, 1)
    // A 64-bit linear congruential step that wraps modulo 2^64; the top bits of the state become
    // the fraction.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }
  // Scales Next into [low, high): Between(-1, 1) with Next at 0.75 gives 0.5.
  double Between(double low, double high) { return low + (high - low) * Next(); }

 private:
  // Each Random starts from this seed, so every Render of a given score produces the same samples.
  std::uint64_t state_ = 12345;
};

// Syllables: a voiced tone with a harmonic, a quick attack and a slower decay, 0.12-0.35 s
// long, gaps of 0.05-0.2 s; the noise floor goes on underneath.
// Records where each syllable sounds, in seconds.
void AddSpeech(std::vector<double>& out, std::size_t from, std::size_t to, Random& random,
               std::vector<zun::TimeStretch>& voiced) {
  std::size_t at = from;
  while (at < to) {
    const auto length = static_cast<std::size_t>(random.Between(0.12, 0.35) * kRate);
    const double peak = random.Between(0.2, 0.6);
    const double hz = random.Between(150, 350);
    // A syllable that would pass `to` is cut there, and the stretch recorded for it is cut the
    // same way.
    for (std::size_t i = 0; i < length && at + i < to; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double left = static_cast<double>(length - i) / kRate;
      // The envelope rises linearly over the first 10 ms, falls over the last 30 ms and is 1 in
      // between; at t = 5 ms it is 0.5.
      const double envelope = std::min({1.0, t / 0.01, left / 0.03});
      // Added onto the floor already in out, so each syllable sits over the noise.
      out[at + i] +=
          peak * envelope * (0.7 * std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t));
    }
    voiced.push_back(
        {static_cast<double>(at) / kRate, static_cast<double>(std::min(length, to - at)) / kRate});
    // The next syllable starts after this one's full length plus a gap, so the last gap may reach
    // past `to` and end the loop.
    at += length + static_cast<std::size_t>(random.Between(0.05, 0.2) * kRate);
  }
}

// A rendered score together with the truth the test checks against: where the syllables and the
// zeros lie.
struct Sound {
  zun::SoundLevels levels;
  std::vector<zun::TimeStretch> voiced;  // syllables
  std::vector<zun::TimeStretch> zeros;   // digital silence
};

// A floor value is drawn for every sample, Zeros included, so the random stream advances the same
// way whatever the kind.
Sound Render(const Score& score) {
  Sound result;
  Random random;
  std::vector<double> sound;
  for (const Part& part : score) {
    const std::size_t from = sound.size();
    // Part lengths round to whole samples.
    const auto count = static_cast<std::size_t>(std::lround(part.seconds * kRate));
    for (std::size_t i = 0; i < count; ++i) {
      const double floor = kNoise * random.Between(-1, 1);
      const double t = static_cast<double>(i) / kRate;
      switch (part.kind) {
        case Kind::Zeros:
          sound.push_back(0);
          break;
        case Kind::Swell:
          // The gain runs between 0.05 and 1.95 times the floor, so the level never stays steady.
          sound.push_back(floor * (1.0 + 0.95 * std::sin(2 * kPi * 1.5 * t)));
          break;
        default:
          sound.push_back(floor);
      }
    }
    // Syllables are added only after the part's floor is written, so they cover exactly that
    // part's samples.
    if (part.kind == Kind::Speech) AddSpeech(sound, from, sound.size(), random, result.voiced);
    if (part.kind == Kind::Zeros)
      result.zeros.push_back({static_cast<double>(from) / kRate, part.seconds});
  }
  std::vector<std::int16_t> samples;
  for (double value : sound)
    samples.push_back(
        static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 0.99997) * 32768)));
  zun::SoundLevelsBuilder builder;
  // All samples go in one Add call; LevelsFromBytes shows that chunked input gives the same
  // levels.
  builder.Add(samples.data(), samples.size());
  result.levels = builder.Finish();
  return result;
}

// Half-open overlap test: stretches that only touch at an end do not overlap.
bool Overlaps(const zun::TimeStretch& a, const zun::TimeStretch& b) {
  return a.start < b.End() && b.start < a.End();
}

}  // namespace

// Registered so that scores and outcomes can be columns of the data tables.
Q_DECLARE_METATYPE(Score)
Q_DECLARE_METATYPE(Outcome)

class TestNoiseFinder : public QObject {
  Q_OBJECT

 private slots:
  void Finds_data() {
    QTest::addColumn<Score>("score");
    QTest::addColumn<Outcome>("outcome");
    // Where the noise-only part lies; the gaps between syllables next to it are noise too.
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    const auto found = Outcome::Found;
    QTest::newRow("noise lead before speech")
        << Score{{Kind::Noise, 2}, {Kind::Speech, 6}} << found << 0.0 << 2.0;
    QTest::newRow("quiet stretch in the middle of speech")
        << Score{{Kind::Speech, 4}, {Kind::Noise, 1.5}, {Kind::Speech, 4}} << found << 4.0 << 5.5;
    QTest::newRow("noise tail after speech")
        << Score{{Kind::Speech, 5}, {Kind::Noise, 2}} << found << 5.0 << 7.0;
    // With 0.65 s of noise and the first 50 ms of the file left out, 0.6 s remains, above the 0.5
    // s the checks below demand. The 0.58 s row further down leaves 0.58 - 0.05 - 0.05 = 0.48 s
    // and is too short.
    QTest::newRow("short noise lead, edges left out")
        << Score{{Kind::Noise, 0.65}, {Kind::Speech, 3}} << found << 0.05 << 0.65;
    // The zeros are quieter than the noise but must not be chosen, so the stretch starts where the
    // noise does, at 1.5 s.
    QTest::newRow("digital silence before the noise")
        << Score{{Kind::Zeros, 1.5}, {Kind::Noise, 1}, {Kind::Speech, 4}} << found << 1.5 << 2.5;
    QTest::newRow("digital silence quieter than the noise, elsewhere") << Score{{Kind::Speech, 3},
                                                                                {Kind::Zeros, 2},
                                                                                {Kind::Speech, 1},
                                                                                {Kind::Noise, 1.2},
                                                                                {Kind::Speech, 3}}
                                                                       << found << 6.0 << 7.2;
    // Speech throughout, a swelling floor, or speech broken only by zeros give no steady stretch
    // and must be reported as Unsteady.
    QTest::newRow("no steady part: speech throughout")
        << Score{{Kind::Speech, 8}} << Outcome::Unsteady << 0.0 << 0.0;
    QTest::newRow("no steady part: swelling noise")
        << Score{{Kind::Swell, 6}} << Outcome::Unsteady << 0.0 << 0.0;
    QTest::newRow("no steady part: speech with digital silence between")
        << Score{{Kind::Speech, 2}, {Kind::Zeros, 0.4}, {Kind::Speech, 2}, {Kind::Zeros, 1}}
        << Outcome::Unsteady << 0.0 << 0.0;
    // Zeros alone are reported as Silent rather than as a found stretch.
    QTest::newRow("digital silence only")
        << Score{{Kind::Zeros, 3}} << Outcome::Silent << 0.0 << 0.0;
    QTest::newRow("too short once the edges are left out")
        << Score{{Kind::Noise, 0.58}} << Outcome::TooShort << 0.0 << 0.0;
  }

  // Renders the row's score and runs the finder. Only when Found is expected does it check the
  // stretch against the rendered truth.
  void Finds() {
    QFETCH(Score, score);
    QFETCH(Outcome, outcome);
    QFETCH(double, from);
    QFETCH(double, to);
    const Sound sound = Render(score);
    const zun::SoundLevels& levels = sound.levels;
    const zun::NoiseSearch search = zun::FindNoise(levels);
    QCOMPARE(search.outcome, outcome);
    if (outcome != Outcome::Found) return;
    const zun::TimeStretch& stretch = search.stretch;
    const QString where = QStringLiteral("%1 s + %2 s").arg(stretch.start).arg(stretch.length);
    // The stretch may spill up to 0.2 s past the noise-only part, into the gap before or after a
    // neighbouring syllable.
    constexpr double kGap = 0.2;
    QVERIFY2(stretch.start >= from - kGap && stretch.End() <= to + kGap, qPrintable(where));
    // Noise only: no digital silence, no syllable (but for the faint start of an attack, one
    // frame of the finder's 20 ms).
    const zun::TimeStretch inner{stretch.start + 0.02, stretch.length - 0.04};
    // Any overlap with digital silence fails at once; syllables are checked against the inner
    // stretch.
    for (const auto& zeros : sound.zeros) QVERIFY2(!Overlaps(stretch, zeros), qPrintable(where));
    for (const auto& syllable : sound.voiced)
      QVERIFY2(!Overlaps(inner, syllable), qPrintable(where));
    // The stretch stays 50 ms clear of both file ends, lasts 0.5 to 2 s, and its levels vary by at
    // most 3 dB. The 1e-9 absorbs floating-point rounding.
    QVERIFY2(stretch.start >= 0.05 - 1e-9 && stretch.End() <= levels.Seconds() - 0.05 + 1e-9,
             qPrintable(where));
    QVERIFY2(stretch.length >= 0.5 - 1e-9 && stretch.length <= 2.0 + 1e-9, qPrintable(where));
    QVERIFY2(search.spreadDb <= 3.0, qPrintable(where));
  }

  // Longer noise gives sox a better profile: a long enough noise-only part yields the longest.
  void GrowsToTheLongest() {
    // 3 s of noise between speech exceeds the 2 s upper limit, so the stretch found must be
    // exactly 2 s long.
    const zun::NoiseSearch search =
        zun::FindNoise(Render({{Kind::Speech, 2}, {Kind::Noise, 3}, {Kind::Speech, 2}}).levels);
    QCOMPARE(search.outcome, Outcome::Found);
    QVERIFY2(std::abs(search.stretch.length - 2.0) < 1e-6,
             qPrintable(QString::number(search.stretch.length)));
  }

  void LevelsFromBytes_data() {
    QTest::addColumn<int>("chunk");
    QTest::newRow("whole") << 0;
    QTest::newRow("odd chunks") << 7;
    QTest::newRow("single bytes") << 1;
  }

  // Bytes from a pipe come in chunks of any size; the levels are the same.
  void LevelsFromBytes() {
    QFETCH(int, chunk);
    std::vector<std::int16_t> samples;
    // Zeros at every seventh sample and from 901 to 999 mix isolated zeros with one run of 99.
    for (int i = 0; i < 1000; ++i)
      samples.push_back(static_cast<std::int16_t>((i % 7 == 0 || i > 900) ? 0 : i * 37 - 12000));
    zun::SoundLevelsBuilder direct;
    direct.Add(samples.data(), samples.size());
    const zun::SoundLevels expected = direct.Finish();

    QByteArray bytes;
    // Each sample is written low byte first.
    for (std::int16_t s : samples) {
      bytes.append(static_cast<char>(s & 0xff));
      bytes.append(static_cast<char>((s >> 8) & 0xff));
    }
    zun::SoundLevelsBuilder piped;
    // A chunk of 0 means the whole buffer at once. Chunks of 7 and 1 split samples across calls,
    // so equal levels show that a sample split between calls is put back together.
    const int step = chunk > 0 ? chunk : static_cast<int>(bytes.size());
    for (int at = 0; at < bytes.size(); at += step)
      piped.AddBytes(bytes.constData() + at,
                     static_cast<std::size_t>(std::min(step, int(bytes.size()) - at)));
    const zun::SoundLevels got = piped.Finish();

    QCOMPARE(got.samples, 1000);
    QCOMPARE(got.bins.size(), expected.bins.size());
    QCOMPARE(got.bins.size(), std::size_t{13});  // 12 whole bins of 80 and 40 samples
    for (std::size_t b = 0; b < got.bins.size(); ++b) {
      QCOMPARE(got.bins[b].low, expected.bins[b].low);
      QCOMPARE(got.bins[b].high, expected.bins[b].high);
      QCOMPARE(got.bins[b].meanSquare, expected.bins[b].meanSquare);
      QCOMPARE(got.bins[b].digitalSilence, expected.bins[b].digitalSilence);
    }
    // Single zeros are no silence; the 99 zeros at the end are, in both bins they touch.
    for (std::size_t b = 0; b < 11; ++b) QVERIFY(!got.bins[b].digitalSilence);
    // With bins of 80 samples, bin 11 covers 880-959 and bin 12 the last 40, and the run starting
    // at 901 reaches both.
    QVERIFY(got.bins[11].digitalSilence);
    QVERIFY(got.bins[12].digitalSilence);
  }
};

QTEST_APPLESS_MAIN(TestNoiseFinder)
#include "test_noise_finder.moc"
