#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ops/sound_levels.h"
#include "tools/tool_log.h"

namespace zun {

// Reads a file's sound for the waveform and the noise finder, away from the
// window's thread: ffmpeg decodes it to a pipe and the samples are folded into
// levels as they come, so nothing is written to disk and an hour of sound is
// never held whole.
class WaveformLoader : public QObject {
  Q_OBJECT

 public:
  struct Result {
    enum class Kind { Sound, NoSound, Failed };
    Kind kind = Kind::Failed;
    std::shared_ptr<const SoundLevels> levels;  // Sound
    QString problem;                            // Failed: in words
    ToolLog::Entry run;                         // for the tool log
  };

  explicit WaveformLoader(QObject* parent = nullptr);
  ~WaveformLoader() override;  // stops the reading and waits for its thread

  // Starts reading; a reading still going on is dropped.
  void Load(const std::string& ffmpeg, const std::string& source);
  void Cancel();
  bool busy() const { return busy_; }

 signals:
  void progress(double seconds);
  void loaded(const zun::WaveformLoader::Result& result);

 private:
  struct Job;
  static void Read(std::shared_ptr<Job> job, WaveformLoader* loader);
  void Deliver(int generation, const Result& result);
  void Report(int generation, double seconds);
  void JoinFinished();

  std::shared_ptr<Job> current_;
  std::vector<std::pair<std::shared_ptr<Job>, std::thread>> threads_;
  int generation_ = 0;
  bool busy_ = false;
};

}  // namespace zun
