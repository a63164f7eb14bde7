/*
 * Reads a file's sound on a worker thread and hands the result back to the loader's own thread.
 * Load makes a shared Job, numbers it with the next generation and starts Read on a thread that it
 * keeps in threads_. Read runs ffmpeg through ChildProcess, polls its output and error pipes, and
 * folds the samples into a SoundLevelsBuilder. It posts Report about every 250 ms and Deliver once
 * at the end, both as queued calls. Those two methods drop anything whose generation is no longer
 * current_, so a cancelled or replaced reading never reaches the window.
 */
#include "ui/waveform_loader.h"

#include <fcntl.h>
#include <poll.h>

#include <QMetaObject>
#include <cerrno>
#include <chrono>

#include "ops/noise_preview.h"
#include "tools/error_lines.h"
#include "tools/child_process.h"
#include "tools/tool_errors.h"

namespace zun {

namespace {

// poll waits at most this long, so a cancel is noticed within about 100 ms even while ffmpeg
// writes nothing.
constexpr int kPollMs = 100;  // how soon a dropped reading notices
// Progress is posted at most about four times a second, however fast the samples come.
constexpr auto kProgressEvery = std::chrono::milliseconds(250);
// A larger pipe lets ffmpeg write on while this thread sleeps in poll, and
// wakes it less often.
constexpr int kPipeBytes = 1 << 20;

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change to the wall clock cannot skew the measured run time.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// Shared by the loader and the worker thread, so the thread can still read cancel and set done
// after the loader has dropped it from current_. cancel is written on the loader's thread and read
// by the worker; done goes the other way; both are atomic for that reason.
struct WaveformLoader::Job {
  int generation = 0;
  std::string ffmpeg;
  std::string source;
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
};

WaveformLoader::WaveformLoader(QObject* parent) : QObject(parent) {}

// Every job is flagged before any thread is joined, so all readings stop together and each join
// waits about one poll period at most.
WaveformLoader::~WaveformLoader() {
  for (auto& [job, thread] : threads_) job->cancel = true;
  for (auto& [job, thread] : threads_) thread.join();
}

// Cancel flags the old job, and its late Report and Deliver calls then fail the generation check.
// For example, a second Load while job 1 runs starts job 2, and job 1's result is thrown away. The
// thread gets its own copy of the shared_ptr.
void WaveformLoader::Load(const std::string& ffmpeg, const std::string& source) {
  Cancel();
  JoinFinished();
  auto job = std::make_shared<Job>();
  job->generation = ++generation_;
  job->ffmpeg = ffmpeg;
  job->source = source;
  current_ = job;
  busy_ = true;
  threads_.emplace_back(job, std::thread(&WaveformLoader::Read, job, this));
}

// busy_ turns false at once, while the thread may still be stopping; it stays in threads_ until it
// sets done.
void WaveformLoader::Cancel() {
  if (current_) current_->cancel = true;
  current_.reset();
  busy_ = false;
}

// Threads that have ended are joined at once; one still stopping is left to
// end on its own, so that the window never waits for it.
void WaveformLoader::JoinFinished() {
  // erase returns the next element, so the iterator is only advanced when nothing was removed.
  for (auto it = threads_.begin(); it != threads_.end();) {
    if (it->first->done) {
      it->second.join();
      it = threads_.erase(it);
    } else {
      ++it;
    }
  }
}

// Runs on the loader's thread through the queued call in Read.
void WaveformLoader::Report(int generation, double seconds) {
  if (current_ && current_->generation == generation) emit progress(seconds);
}

// The thread that posted this result sets done only after posting, so it may not be joinable yet.
// In that case a later Load, Deliver or the destructor joins it.
void WaveformLoader::Deliver(int generation, const Result& result) {
  JoinFinished();
  if (!current_ || current_->generation != generation) return;
  current_.reset();
  busy_ = false;
  emit loaded(result);
}

// Static and run on the worker thread: it reaches the loader only through queued calls, so
// current_, threads_ and busy_ are only ever touched on the loader's own thread.
void WaveformLoader::Read(std::shared_ptr<Job> job, WaveformLoader* loader) {
  const std::vector<std::string> words = WaveformDecodeWords(job->source);
  const int generation = job->generation;
  Result result;
  // The logged command line is the program followed by its words.
  result.run.argv = words;
  result.run.argv.insert(result.run.argv.begin(), job->ffmpeg);
  const Clock::time_point start = Clock::now();
  try {
    ChildProcess::Options options;
    options.captureStdout = true;
    options.nullStdin = true;
    ChildProcess child(job->ffmpeg, words, options);
    // A Linux fcntl that asks for a 1 MiB pipe buffer on ffmpeg's output.
    fcntl(child.stdoutFd(), F_SETPIPE_SZ, kPipeBytes);
    SoundLevelsBuilder builder;
    std::string samples;
    std::string errors;
    Clock::time_point reported = start;
    // A pipe whose descriptor is negative counts as closed; the loop ends once both are.
    while (child.stdoutFd() >= 0 || child.stderrFd() >= 0) {
      if (job->cancel) {
        // done is set before returning, so JoinFinished can join this thread; no result is posted
        // for a cancelled job.
        job->done = true;
        return;  // the child is killed and reaped on the way out
      }
      pollfd fds[2];
      nfds_t count = 0;
      // Only open pipes are polled, so count is 0, 1 or 2.
      for (int fd : {child.stdoutFd(), child.stderrFd()})
        if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
      // An interrupted poll just loops again; any other poll error leaves the loop and goes on to
      // Wait.
      if (poll(fds, count, kPollMs) < 0 && errno != EINTR) break;
      child.ReadStdout(samples);
      builder.AddBytes(samples.data(), samples.size());
      // Samples are folded into the builder at once and the buffer is emptied, so memory does not
      // grow with the length of the sound.
      samples.clear();
      std::string chunk;
      child.ReadStderr(chunk);
      if (!chunk.empty()) {
        PassOnErrorOutput(chunk);
        KeepErrorOutput(errors, chunk);
      }
      if (Clock::now() - reported >= kProgressEvery) {
        reported = Clock::now();
        // Seconds read so far, as samples divided by kLevelsSampleRate: twice kLevelsSampleRate
        // samples reports 2.0.
        const double seconds = static_cast<double>(builder.samples()) / kLevelsSampleRate;
        QMetaObject::invokeMethod(
            loader, [loader, generation, seconds] { loader->Report(generation, seconds); },
            Qt::QueuedConnection);
      }
    }
    result.run.result = child.Wait();
    result.run.errorOutput = errors;
    auto levels = std::make_shared<SoundLevels>(builder.Finish());
    // Exit 0 with samples gives Sound. Exit 0 with no samples, or a failure whose errors mention a
    // missing stream, gives NoSound. Anything else gives Failed, worded from ErrorLines(errors,
    // 2), or from the exit status when that is empty.
    if (result.run.result == 0 && levels->samples > 0) {
      result.kind = Result::Kind::Sound;
      result.levels = std::move(levels);
    } else if (result.run.result == 0 ||
               errors.find("does not contain any stream") != std::string::npos) {
      result.kind = Result::Kind::NoSound;  // ffmpeg found no sound stream to decode
    } else {
      result.kind = Result::Kind::Failed;
      const std::string lines = ErrorLines(errors, 2);
      result.problem = QStringLiteral("ffmpeg could not read the sound") +
                       (lines.empty() ? QStringLiteral(" (exit status %1).").arg(result.run.result)
                                      : QStringLiteral(": ") + QString::fromUtf8(lines));
    }
  } catch (const ToolStartError& error) {
    // The tool could not be started: the run is logged as not started, with the error's code as
    // its result.
    result.kind = Result::Kind::Failed;
    result.problem = QString::fromUtf8(error.what());
    result.run.started = false;
    result.run.result = error.code();
  }
  // The duration is recorded on every path that gets here, failed or not.
  result.run.seconds = SecondsSince(start);
  // result is captured by value, so the copy that Deliver receives does not depend on this
  // thread's stack.
  QMetaObject::invokeMethod(
      loader, [loader, generation, result] { loader->Deliver(generation, result); },
      Qt::QueuedConnection);
  job->done = true;
}

}  // namespace zun
