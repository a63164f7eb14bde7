#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ops/media_probe.h"
#include "ops/noise_removal.h"
#include "ops/step.h"
#include "tools/encoding.h"
#include "tools/job_files.h"
#include "tools/tool_log.h"
#include "tools/tool_runner.h"
#include "tools/work_dir.h"
#include "ui/join_list.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;
class QTabWidget;
class QTimer;

namespace zun {

class LogWindow;
class NoiseWaveform;
class ProgressPanel;
class ToolRun;
class WatermarkPage;
class JoinPage;
class NoisePage;
class FramesPage;
class ReducePage;
class RecordPage;
struct ToolPages;

// What start-up fixes before the window exists: the work directory and the
// tools' paths (tests hand in other tool paths).
struct StartupValues {
  std::string tempDir;
  ToolPaths tools;
};

extern const char* const kWindowTitle;
extern const char* const kStatusWarning;

// The one window. Each page is a small class of its own that builds the
// page's controls and does what they ask; the window holds what the pages
// share (the Common options, the status line, the running of a job and its
// ending) and keeps the designer names: control members, which are also their
// Qt object names, and handlers, which hand the work to the page.
class TfrmZunVDT : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmZunVDT(StartupValues values, QWidget* parent = nullptr);
  ~TfrmZunVDT() override;

  // Process-wide values, fixed at start-up; the work directory is made anew
  // only when something else has removed or swapped it.
  std::string TempDir;
  const std::string FfmpegPath;
  const std::string SoxPath;
  const std::string FfprobePath;
  const std::string ProbeHelperPath;  // empty: the join's inputs go unchecked

  // The Common options snapshot a job takes, and the fragment built from it.
  bool ForceX264 = false;
  std::string PresetValue;
  bool ResizeVideo = false;
  std::string ResolutionValue;
  std::string QualityValue;
  std::string EncoderOptions;

  // The noise-removal snapshot and its work files.
  std::string SourceFile;
  std::string DestFile;
  std::string SourceExt;
  std::string TmpVideo;
  std::string TmpSound;
  std::string TmpSoundClean;
  std::string TmpNoise;
  std::string TmpNoiseProfile;

  // The status line.
  void ShowStatus(const QString& message, bool hold);
  QString statusText() const;
  bool jobRunning() const { return jobRunning_; }

  // Closes the window; a running job is cancelled first, without a question.
  void CloseWithoutAsking();

  // Sizes the window to the design, or to the room there is, and centres it
  // with its frame within `available` (a screen's available geometry).
  void PlaceOnScreen(const QRect& available);

  // Runs one tool to its end; the window keeps repainting and answering.
  void RunTool(const std::string& program, const ArgString& args);

  void ReadCommonOptions();
  void BuildQualityArgs();
  void BuildEncoderArgs();
  bool IsAudioFile() const;
  void RemoveNoise();
  void DeleteTempFiles();
  void MakeWatermarkedVideo();
  void JoinVideos();
  // Appends to the join list and probes what was added.
  void AddJoinVideos(const QStringList& paths);
  void AddJoinVideos(const std::vector<std::string>& paths);
  // Files from the command line: one to the shown page's source, several to the join list.
  void OpenFiles(const QStringList& paths);

  // Handlers; a page's handlers hand the work to its class.
  void FormCreate();
  void FormDestroy();
  void Image1Click() {}
  void abasChange() {}
  void abaJoinContextPopup() {}
  void GroupBox1Click() {}
  void txtResolutionChange() {}
  void qualidadeChange();
  void Button11Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button7Click();
  void Button8Click();
  void Button9Click();
  void btWatermarkaClick();
  void Button21Click();
  void Button22Click();
  void Button23Click();
  void Button10Click();
  void Button12Click();
  void Button13Click();
  void Button14Click();
  void Button15Click();
  void Button24Click();
  void Button25Click();
  void Button26Click();
  void ativarExperimentalClick();
  void MenuItem1Click();
  void timerLimpaStatusTimer();

  // Controls.
  QLabel* Image1;
  QTabWidget* abas;
  QWidget* abaWatermark;
  QWidget* abaJoin;
  QWidget* abaNoiseRemoval;
  QWidget* abaNews;
  QGroupBox* GroupBox1;
  QLabel* Label31;
  QLabel* Label2;
  QLabel* Label14;
  QStatusBar* status;

  QLabel *Label4, *Label12, *Label18, *Label19, *Label20;
  QPushButton *Button14, *Button15, *Button7, *Button8, *Button9, *btWatermarka;
  QLineEdit *watVideo, *watVideoSalvar, *watWatermark;

  QLabel *Label33, *Label34, *Label35, *Label37;
  QPushButton *Button26, *Button25, *Button21, *Button22, *Button23, *Button10;
  JoinList* joinVideosList;
  QCheckBox* chkJoinWatermarka;
  QLineEdit* joinAddWatermark;

  QLabel *Label1, *Label13, *Label30, *Label3, *Label29, *Label15, *Label16, *Label17;
  QPushButton *Button12, *Button13, *Button1, *Button2, *Button3;
  QLineEdit *videoSrc, *videoDest, *tempoStartRuido, *tempoEndRuido, *valorReducao;
  QCheckBox* chkDeletaTemporarios;
  QRadioButton *noiseEhVideo, *noiseEhAudio;
  NoiseWaveform* noiseWaveform;
  QPushButton *btFindNoise, *btPlayNoise, *btPreviewNoise;

  QPlainTextEdit *Memo4, *Memo5;

  // The pages behind their classes. The pages beyond the designer's four hold
  // their controls in their class's members.
  WatermarkPage* watermarkPage = nullptr;
  JoinPage* joinPage = nullptr;
  NoisePage* noisePage = nullptr;
  QWidget* abaFrames = nullptr;
  QWidget* abaReduce = nullptr;
  QWidget* abaRecord = nullptr;
  FramesPage* framesPage = nullptr;
  ReducePage* reducePage = nullptr;
  RecordPage* recordPage = nullptr;

  QLabel *Label7, *Label6, *labelQualidade, *Label8, *Label9;
  QComboBox *txtPreset, *txtResolution;
  QCheckBox *chkResize, *saveH264;
  QSlider* qualidade;
  QPushButton *Button11, *Button24;

  // The file dialogs are made on first use and kept, with their settings.
  QFileDialog* janOpen();
  QFileDialog* janSave();
  QFileDialog* janOpenIMG();
  QFileDialog* openMulti();
  QTimer* timerLimpaStatus;
  QMenu* meninho;
  QAction *ativarExperimental, *MenuItem1;
  // Beyond the designer's two entries: the tool log.
  QAction* toolLogAction;

  // Stops the running job at its current step; the job then tidies up.
  void RequestCancel();
  void ShowToolLog();
  const ToolLog& toolLog() const { return log_; }
  ProgressPanel* progressPanel() const { return progress_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Clicks on the banner and the group's background, and the join page's
  // context-menu request, reach their handlers; the request then goes on.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class WatermarkPage;
  friend class JoinPage;
  friend class NoisePage;
  friend class FramesPage;
  friend class ReducePage;
  friend class RecordPage;
  friend struct ToolPages;

  void BuildWindow();
  void BuildNewsPage();
  void BuildCommonOptions();
  // Scales the built design to the desktop's font and fits what shows.
  void FinishDesign(double scale);
  // Once the window manager's frame is known: the whole frame on screen, centred.
  void FitFrameOnScreen();
  void ConnectHandlers();
  void PlaceBottomLabels();
  void StopJobAndClose();

  // Runs a handler; an error that leaves it surfaces in a dialog, unless the
  // handler was raised from inside another one, which then stops too.
  void Guarded(const std::function<void()>& handler);
  void ShowErrorDialog(const std::exception& error);

  // A job from its first step to its end: start buttons off, failures told.
  // `cleanUp` removes the job's work files when the user cancels it.
  void RunJob(const QString& name, int totalSteps, const std::function<void()>& job,
              const std::function<void()>& cleanUp = {});
  void TellJobEnded(const QString& name, const QString& how);
  void SetStatusDirectly(const QString& text);
  // `afterStep` looks at what a step made before the next one uses it.
  void RunSteps(const std::function<std::vector<Step>()>& plan,
                const std::function<void(const Step&)>& afterStep = {});
  // A PNG for the watermark, chosen in its dialog; false when none was.
  bool ChooseImage(QLineEdit* field);
  // "Save as...": the save dialog's choice goes into `field`; replacing a file
  // that exists was confirmed there.
  void ChooseDestination(QLineEdit* field);
  // Runs ffprobe on one file; nothing when ffprobe cannot run.
  std::optional<MediaInfo> ProbeFile(const std::string& path);
  // Refuses (with a message naming the file) a job that would write over or
  // delete one of the files it reads; true when refused.
  bool RefuseOverwrite(const std::vector<std::string>& inputs,
                       const std::vector<std::string>& touched);
  // Asks before a job writes over a destination that exists and was not
  // confirmed in the save dialog for this very path; false: run nothing.
  bool ConfirmReplace(const std::string& destination);
  // A save dialog's answer: an existing file chosen there was confirmed.
  void RememberConfirmed(const std::string& path);
  // Makes sure the work directory is still the one made for this run (ours,
  // private, not swapped); makes a fresh one and says so otherwise.
  void EnsureWorkDir();
  // How long a media file lasts: the WAV header, else ffprobe; nothing when
  // neither can tell.
  std::optional<double> MediaSeconds(const std::string& path);
  // Throws ResultError unless `path` exists, is not empty and lasts about
  // `expected` seconds (when known); `expectedWhat` names what it should match.
  void VerifyResult(const std::string& path, std::optional<double> expected,
                    const QString& expectedWhat);
  void EndJobBadly(bool cancelled, const std::function<void()>& cleanUp);
  void ShowFailure(const QString& text);
  CommonOptions CommonSnapshot() const;
  void OpenAddress(const char* path);

  QFileDialog* MakeFileDialog(const char* name, bool save, bool multiple);

  QFileDialog* janOpen_ = nullptr;
  QFileDialog* janSave_ = nullptr;
  QFileDialog* janOpenIMG_ = nullptr;
  QFileDialog* openMulti_ = nullptr;
  // While a job or a probe runs: start buttons off, closing asks first.
  class Busy {
   public:
    explicit Busy(TfrmZunVDT* window);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    TfrmZunVDT* window_;
  };
  void SetStartButtonsEnabled(bool enabled);
  // Runs a tool to its end and logs it; throws ToolStartError when it cannot start.
  std::unique_ptr<ToolRun> RunAndLog(const std::string& program,
                                     const std::vector<std::string>& words, bool captureStdout);

  bool jobRunning_ = false;
  bool closeAfterJob_ = false;
  bool cancelRequested_ = false;
  bool chaining_ = false;
  bool quitting_ = false;  // a quit signal came: dialogs take their safe answer
  // What the running job wrote, for its ending.
  JobFiles files_;
  // The running job's work files: not the user's, so kept or deleted as the
  // job's settings say rather than rolled back.
  std::vector<std::string> jobWorkFiles_;
  std::set<std::string> confirmedReplace_;
  std::optional<WorkDirIdentity> workDirId_;
  int handlerDepth_ = 0;
  ToolRun* currentRun_ = nullptr;
  QLabel* statusText_ = nullptr;
  ProgressPanel* progress_ = nullptr;
  ToolLog log_;
  // What ffprobe said of a file, valid while its size and time stamp stay.
  struct Probed {
    std::int64_t size;
    std::int64_t modified;
    MediaInfo info;
  };
  std::map<std::string, Probed> probed_;
  LogWindow* logWindow_ = nullptr;
  QString currentStep_;
  bool frameChecked_ = false;
};

}  // namespace zun
