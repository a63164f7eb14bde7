/*
 * Turns a NoiseRemovalInput into the chain of external runs that removes noise with sox. For a
 * sound file it cuts a sample, makes a profile from it and cleans the source straight into the
 * destination. For a video it first splits off the picture, copied as it is, and the sound, then
 * profiles, cleans the extracted sound and merges it with the picture using the user's encoder
 * fragment. Each step names its one output, which later steps read, so the order of the list is
 * the order of the runs.
 */
#include "ops/noise_removal.h"

#include <array>
#include <string_view>

#include "ops/duration.h"
#include "ops/file_names.h"

namespace zun {

namespace {

// Compared after AsciiLower, so ".WAV" and ".Flac" match too.
constexpr std::array<std::string_view, 7> kAudioExtensions = {".wav", ".mp3", ".wma", ".amr",
                                                              ".aac", ".m4a", ".flac"};

// Only A to Z: the bytes of other letters, UTF-8 included, stay as they are.
std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

Step MakeStep(const char* status, const std::string& program, ArgString args,
              StepLength length, std::string output) {
  Step step;
  step.status = status;
  step.showStatus = true;
  step.hold = false;
  step.program = program;
  step.args = std::move(args);
  step.length = std::move(length);
  step.outputs = {std::move(output)};
  return step;
}

StepLength Length(StepLength::Kind kind) {
  StepLength length;
  length.kind = kind;
  return length;
}

Step ExtractVideo(const NoiseRemovalInput& in) {
  ArgString args;
  // -an drops the sound and -vcodec copy keeps the picture's encoding unchanged.
  args.Text("-i \"").Path(in.source).Text("\" -an -vcodec copy \"").Path(in.work.video).Text("\"");
  return MakeStep("Extracting video...", in.ffmpeg, std::move(args),
                  Length(StepLength::Kind::FirstInput), in.work.video);
}

Step ExtractSound(const NoiseRemovalInput& in) {
  ArgString args;
  // ffmpeg picks the output format from the ".wav" name of work.sound.
  args.Text("-i \"").Path(in.source).Text("\" \"").Path(in.work.sound).Text("\"");
  return MakeStep("Extracting audio...", in.ffmpeg, std::move(args),
                  Length(StepLength::Kind::FirstInput), in.work.sound);
}

Step CutSample(const NoiseRemovalInput& in, const char* status) {
  ArgString args;
  // The start and the length go in exactly as typed. -ss comes after -i, so it applies to the
  // output rather than to the input.
  args.Text("-i \"").Path(in.source).Text("\" -vn -ss ").Text(in.startTime);
  args.Text(" -t ").Text(in.endTime).Text(" \"").Path(in.work.noise).Text("\"");
  // -t is the sample's length; a negative or unreadable one gives no measure.
  StepLength length = Length(StepLength::Kind::Unknown);
  // An endTime that parses to 1.5, for example, gives progress measured against 1.5 s.
  if (const auto seconds = ParseDuration(in.endTime); seconds && *seconds >= 0) {
    length.kind = StepLength::Kind::Seconds;
    length.seconds = *seconds;
  }
  return MakeStep(status, in.ffmpeg, std::move(args), std::move(length), in.work.noise);
}

Step MakeProfile(const NoiseRemovalInput& in) {
  ArgString args;
  // sox's -n output writes no sound file; noiseprof writes only the profile.
  args.Text("\"").Path(in.work.noise).Text("\" -n noiseprof \"").Path(in.work.noiseProfile);
  args.Text("\"");
  return MakeStep("Generating profile...", in.sox, std::move(args),
                  Length(StepLength::Kind::Unknown), in.work.noiseProfile);
}

// The amount comes last and unquoted, so an empty one leaves a trailing blank
// and thus an empty last word: sox gets what the user typed.
Step CleanSound(const NoiseRemovalInput& in, const std::string& from, const std::string& to) {
  ArgString args;
  args.Text("\"").Path(from).Text("\" \"").Path(to).Text("\" noisered \"");
  args.Path(in.work.noiseProfile).Text("\" ").Text(in.amount);
  // Progress for this step is judged by how large the output has grown compared with the input.
  StepLength length = Length(StepLength::Kind::OutputGrowth);
  length.input = from;
  length.output = to;
  return MakeStep("Cleaning audio...", in.sox, std::move(args), std::move(length), to);
}

Step Merge(const NoiseRemovalInput& in) {
  ArgString args;
  // The cleaned sound is the first input and the extracted picture the second.
  args.Text("-i \"").Path(in.work.soundClean).Text("\" -i \"").Path(in.work.video).Text("\" ");
  args.Text(in.encoderOptions).Text(" \"").Path(in.destination).Text("\"");
  return MakeStep("Joining audio + video...", in.ffmpeg, std::move(args),
                  Length(StepLength::Kind::LongestInput), in.destination);
}

}  // namespace

bool IsAudioFile(const std::string& path) {
  const std::string ext = AsciiLower(ExtensionOf(path));
  for (std::string_view audio : kAudioExtensions)
    if (ext == audio) return true;
  return false;
}

std::string NoiseDestinationFor(const std::string& source) {
  // "/v/clip.MOV" becomes "/v/clip_ZunNR.mp4", and "/a/talk.Mp3" becomes "/a/talk_ZunNR.wav".
  return DirectoryOf(source) + BaseNameOf(source) + "_ZunNR" +
         (IsAudioFile(source) ? ".wav" : ".mp4");
}

NoiseWorkFiles NoiseWorkPaths(const std::string& tempDir, const std::string& sourceExt) {
  NoiseWorkFiles files;
  // The video work file keeps the source's extension, so the copied picture goes into a container
  // of the same name.
  files.video = tempDir + "vidtemp" + sourceExt;
  files.sound = tempDir + "somtemp.wav";
  files.soundClean = tempDir + "somtemplimpo.wav";
  files.noise = tempDir + "somRuido.wav";
  files.noiseProfile = tempDir + "somRuidoPerfil.prof";
  return files;
}

std::vector<Step> NoiseRemovalSteps(const NoiseRemovalInput& input) {
  // The sound path uses no ffmpeg extraction and no encoder fragment; sox writes the destination
  // itself.
  if (input.audio) {
    // "Gererating" is the text users know from this step.
    return {CutSample(input, "Gererating sample..."), MakeProfile(input),
            CleanSound(input, input.source, input.destination)};
  }
  return {ExtractVideo(input),
          ExtractSound(input),
          CutSample(input, "Generating sample..."),
          MakeProfile(input),
          CleanSound(input, input.work.sound, input.work.soundClean),
          Merge(input)};
}

}  // namespace zun
