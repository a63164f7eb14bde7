#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ops/media_probe.h"
#include "ops/noise_removal.h"
#include "ops/step.h"
#include "tools/encoding.h"
#include "tools/tool_log.h"
#include "tools/tool_runner.h"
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
class ProgressPanel;
class ToolRun;

// What start-up fixes before the window exists: the work directory and the
// tools' paths (tests hand in other tool paths).
struct StartupValues {
  std::string tempDir;
  ToolPaths tools;
};

extern const char* const kWindowTitle;
extern const char* const kStatusWarning;

// The one window: it owns every control and every handler. Control members
// keep the designer names, which are also their Qt object names.
class TfrmZunVDT : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmZunVDT(StartupValues values, QWidget* parent = nullptr);
  ~TfrmZunVDT() override;

  // Process-wide values, fixed at start-up.
  const std::string TempDir;
  const std::string FfmpegPath;
  const std::string SoxPath;
  const std::string FfprobePath;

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

  // Handlers.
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

  QPlainTextEdit *Memo4, *Memo5;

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
  void BuildWindow();
  void BuildWatermarkPage();
  void BuildJoinPage();
  void BuildNoisePage();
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
  void RunSteps(const std::function<std::vector<Step>()>& plan);
  bool ChooseImage(QLineEdit* field);
  // What "Open file..." does once a file is chosen, also for a dropped file.
  void ChooseNoiseSource(const QString& path);
  void ChooseWatermarkSource(const QString& path);
  // A source typed or pasted into the noise page: its file type follows it.
  void NoiseSourceCommitted();
  // Probes the listed videos; false when the user chose not to join them.
  bool ConfirmJoinInputs();
  // Runs ffprobe on one file; nothing when ffprobe cannot run.
  std::optional<MediaInfo> ProbeFile(const std::string& path);
  // Probes a listed video and shows its duration and size in the list.
  std::optional<MediaInfo> ProbeItem(QListWidgetItem* item);
  std::vector<std::string> JoinListPaths() const;
  bool RefuseOverwrite(const std::vector<std::string>& inputs, const std::string& output);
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
  std::vector<std::string> createdOutputs_;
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
  QString committedSource_;  // the noise source the file type was last set for
};

}  // namespace zun
