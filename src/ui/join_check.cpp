// What the join's filter needs of its inputs, checked before anything runs.
#include <sys/stat.h>

#include <QApplication>
#include <QListWidget>

#include "ui/dialogs.h"
#include "ui/join_list.h"
#include "ui/join_page.h"
#include "ui/main_window.h"
#include "ui/paths.h"
#include "ui/probe_queue.h"
#include "ui/progress_panel.h"
#include "ui/tool_run.h"

namespace zun {

namespace {

// Builds the text drawn after a path. A timed-out, special or missing file gets a fixed phrase.
// Otherwise the text joins, with two spaces, the duration rounded to the nearest second (12.6 s
// gives FormatDuration(13)), the picture size when a width is known, and "not a video" when
// unreadable. The text is empty when nothing is known, and the delegate then draws a plain row.
QString InfoText(ProbeAnswer::Kind kind, const MediaInfo& info) {
  using Kind = ProbeAnswer::Kind;
  if (kind == Kind::TimedOut) return QStringLiteral("not readable in time");
  if (kind == Kind::Special) return QStringLiteral("not a file");
  if (kind == Kind::Missing) return QStringLiteral("not found");
  QStringList parts;
  if (info.duration) parts << FormatDuration(static_cast<qint64>(*info.duration + 0.5));
  if (info.width > 0) parts << QStringLiteral("%1x%2").arg(info.width).arg(info.height);
  if (!info.readable) parts << QStringLiteral("not a video");
  return parts.join(QStringLiteral("  "));
}

}  // namespace

// One check of listed videos. Items are known by their numbers, never by
// pointer, so that the user may clear, delete and reorder meanwhile; a file
// listed twice is read once.
struct JoinPage::Check {
  // The hooks send each answer to Answered, put the running tool run on the window so
  // RequestCancel can cancel it, add log entries to the window's log and read the window's cancel
  // flag. The first hook holds this Check, which owns the queue and so outlives every answer.
  explicit Check(TfrmZunVDT* owner)
      : window(owner),
        queue(
            owner->ProbeHelperPath, ProbeQueue::kFileLimitMs,
            ProbeQueue::Hooks{[this](std::size_t request, const ProbeAnswer& answer) {
                                Answered(request, answer);
                              },
                              [owner](ToolRun* run) { owner->currentRun_ = run; },
                              [owner](ToolLog::Entry entry) { owner->log_.Add(std::move(entry)); },
                              [owner] { return owner->cancelRequested_; }}) {}

  // Takes the items from `firstRow` to the end of the list.
  void Queue(int firstRow) {
    JoinList* list = window->joinVideosList;
    // count() is read on each pass, and every row counts in items, duplicates included, so done
    // only reaches items once each row has been shown.
    for (int row = firstRow; row < list->count(); ++row) {
      const quint64 id = list->IdAt(row);
      const std::string path = list->PathAt(row);
      ++items;
      // A path already asked for is not probed again. With rows 0 and 2 both holding one path,
      // there is one request: row 2 is shown at once if the answer is in, or else its number joins
      // waiting for that request.
      if (const auto known = requestOf.find(path); known != requestOf.end()) {
        const std::size_t request = known->second;
        if (answers[request])
          Show(id, row, *answers[request]);
        else
          waiting[request].push_back(id);
        continue;
      }
      ProbeRequest probe{path, std::nullopt};
      // A file already in the window's cache goes out with its size and modification time, so the
      // answer may be Same and reuse the cached findings in Answered.
      if (const auto cached = window->probed_.find(path); cached != window->probed_.end())
        probe.known = FileStamp{cached->second.size, cached->second.modified};
      // paths, waiting and answers are read by the number Add returns, so each Add is matched by
      // one push onto each of them.
      const std::size_t request = queue.Add(std::move(probe));
      requestOf.emplace(path, request);
      paths.push_back(path);
      waiting.push_back({id});
      answers.emplace_back();
    }
    window->progress_->ShowCheck(done, items);
  }

  void Answered(std::size_t request, ProbeAnswer answer) {
    const std::string& path = paths[request];
    // Same means the file still matches its cached stamp: the answer becomes Media with the cached
    // findings.
    if (answer.kind == ProbeAnswer::Kind::Same) {
      const auto cached = window->probed_.find(path);
      answer.kind = ProbeAnswer::Kind::Media;
      if (cached != window->probed_.end())
        answer.info = cached->second.info;
      else
        answer = BrokeTheProbe(request);  // cannot be: only cached files are asked so
    } else if (answer.kind == ProbeAnswer::Kind::Media) {
      // Fresh findings replace the cache entry for this path, so a later check of the unchanged
      // file can send its stamp as known.
      window->probed_[path] = {answer.stamp.size, answer.stamp.modified, answer.info};
    }
    answers[request] = answer;
    // Answers tend to come in list order, so the row after the last one shown is tried first.
    for (const quint64 id : waiting[request]) Show(id, hint, answer);
    waiting[request].clear();
    window->progress_->ShowCheck(done, items);
  }

  void Show(quint64 id, int near, const ProbeAnswer& answer) {
    // The findings are kept by item number even when the row is gone. ConfirmInputs keeps only the
    // numbers still listed.
    ++done;
    found[id] = answer.info;
    const int row = window->joinVideosList->RowOf(id, near);
    if (row < 0) return;  // removed meanwhile
    hint = row + 1;
    window->joinVideosList->item(row)->setData(JoinList::kInfoRole,
                                               InfoText(answer.kind, answer.info));
  }

  TfrmZunVDT* window;
  ProbeQueue queue;
  std::vector<std::string> paths;                   // per request
  std::vector<std::vector<quint64>> waiting;        // per request: items without the answer
  std::vector<std::optional<ProbeAnswer>> answers;  // per request
  std::map<std::string, std::size_t> requestOf;     // per path
  std::map<quint64, MediaInfo> found;               // per item
  // Items taken so far, duplicates included; done counts those shown, and both feed the progress
  // display.
  int items = 0;
  int done = 0;
  int hint = 0;  // where the next item to be answered probably is
};

// Without a probe helper nothing is checked and Unavailable is returned. check_ points at this
// local Check while it runs, so AddVideos can hand it rows added meanwhile. Leave clears check_
// and ends the progress display on every way out, exceptions included.
ProbeQueue::Outcome JoinPage::CheckItems(int firstRow, std::map<quint64, MediaInfo>* found) {
  if (window_->ProbeHelperPath.empty()) return ProbeQueue::Outcome::Unavailable;
  const TfrmZunVDT::Busy busy(window_);
  Check check(window_);
  check_ = &check;
  struct Leave {
    JoinPage* page;
    ~Leave() {
      page->check_ = nullptr;
      page->window_->progress_->EndCheck();
    }
  } leave{this};
  check.Queue(firstRow);
  const auto outcome = check.queue.Run();
  // found is moved out only after Run has returned, once no answer can still add to it.
  if (found) *found = std::move(check.found);
  return outcome;
}

JoinPage::~JoinPage() = default;

// New rows join a check in progress. While another job runs they are left unchecked. Otherwise a
// check starts at the first new row.
void JoinPage::AddVideos(const std::vector<std::string>& paths) {
  JoinList* list = window_->joinVideosList;
  const int first = list->count();
  list->AddPaths(paths);
  if (check_) {
    check_->Queue(first);  // the check in progress takes them along
    return;
  }
  if (window_->jobRunning()) return;  // they are checked when the next join starts
  CheckItems(first, nullptr);
}

// A cancelled check and a list emptied meanwhile both refuse the join. Findings go to
// CheckJoinInputs. With any problem, a warning lists each path with its reason; Cancel is the
// default, and true comes only when ShowMessage answers Open.
bool JoinPage::ConfirmInputs() {
  JoinList* list = window_->joinVideosList;
  std::map<quint64, MediaInfo> found;
  const auto outcome = CheckItems(0, &found);
  if (outcome == ProbeQueue::Outcome::Cancelled) return false;
  if (list->count() == 0) return false;  // cleared while it was checked
  // Without the helper the join goes on unchecked, as it always could.
  if (outcome == ProbeQueue::Outcome::Unavailable) return true;

  std::vector<std::string> paths;
  std::vector<MediaInfo> infos;
  // Rows are walked in their current order, so a moved item is judged in its new place; an item
  // without findings is left out.
  for (int row = 0; row < list->count(); ++row) {
    const auto info = found.find(list->IdAt(row));
    if (info == found.end()) continue;
    paths.push_back(list->PathAt(row));
    infos.push_back(info->second);
  }
  const auto problems = CheckJoinInputs(paths, infos);
  if (problems.empty()) return true;
  QString text = QStringLiteral("These videos cannot be joined as they are:\n");
  for (const auto& problem : problems)
    text += QStringLiteral("\n• %1: %2")
                .arg(FromPath(problem.path), QString::fromStdString(problem.reason));
  text += QStringLiteral(
      "\n\nEvery video needs a picture first and a sound second, and all pictures must have one "
      "size. Remove or replace the videos above, or join anyway?");
  return ShowMessage(window_, QMessageBox::Warning, QApplication::applicationName(), text,
                     QMessageBox::Cancel, QMessageBox::Cancel,
                     QStringLiteral("Join anyway")) == QMessageBox::Open;
}

}  // namespace zun
