/*
 * Chooses the sound input to record from. It tries to connect to PulseAudio's socket, and failing
 * that, looks for a capture line in ALSA's PCM list. PulseSocketPath turns the environment into
 * the path that PulseAnswers connects to, and DetectSoundInput runs the checks in that order.
 */
#include "tools/sound_input.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace zun {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string PulseSocketPath(const EnvLookup& getenv) {
  const char* server = getenv("PULSE_SERVER");
  if (server && *server) {
    const std::string value = server;
    // "unix:/path" loses its five-character prefix and gives "/path".
    if (StartsWith(value, "unix:")) return value.substr(5);
    if (StartsWith(value, "/")) return value;
    // Any other form, such as a host name, names no local socket.
    return {};
  }
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return {};
  std::string path = runtime;
  if (path.back() != '/') path += '/';
  return path + "pulse/native";
}

bool PulseAnswers(const std::string& socketPath) {
  sockaddr_un address{};
  // An empty path, or one that leaves no room for sun_path's terminating zero, is refused before a
  // socket is made.
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answered =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answered;
}

bool AlsaHasCapture(const std::string& pcmList) {
  std::ifstream list(pcmList);
  std::string line;
  while (std::getline(list, line))
    if (line.find("capture") != std::string::npos) return true;
  return false;
}

SoundInput DetectSoundInput(const EnvLookup& getenv, const std::string& pcmList) {
  const char* server = getenv("PULSE_SERVER");
  const std::string socketPath = PulseSocketPath(getenv);
  if (server && *server && socketPath.empty()) return SoundInput::Pulse;
  if (PulseAnswers(socketPath)) return SoundInput::Pulse;
  if (AlsaHasCapture(pcmList)) return SoundInput::Alsa;
  return SoundInput::None;
}

}  // namespace zun
