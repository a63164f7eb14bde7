#pragma once

#include <string>

#include "tools/work_dir.h"

namespace zun {

// The default sound input a recording can take its sound from.
enum class SoundInput { None, Pulse, Alsa };

// Where the PulseAudio server (or PipeWire's stand-in for it) listens: the
// path of PULSE_SERVER ("unix:/path" or "/path"), else
// $XDG_RUNTIME_DIR/pulse/native; empty when neither is set.
std::string PulseSocketPath(const EnvLookup& getenv);

// True when a server accepts a connection on that socket.
bool PulseAnswers(const std::string& socketPath);

// True when ALSA lists a device that can capture (a "capture" line in the
// kernel's list of PCM devices).
bool AlsaHasCapture(const std::string& pcmList = "/proc/asound/pcm");

// PulseAudio when it answers, else ALSA's default when ALSA has a capture
// device, else none. A PULSE_SERVER that names no local socket counts as an
// answer: the user set it up on purpose.
SoundInput DetectSoundInput(const EnvLookup& getenv,
                            const std::string& pcmList = "/proc/asound/pcm");

}  // namespace zun
