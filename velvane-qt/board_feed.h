#pragma once
// Carries the child's output from the reader tasks to the board without flooding the interface
// thread: readers add their text to one pending buffer; the first addition after a drain posts one
// queued call, which takes everything pending and inserts it at the board's end with one cursor
// operation, as plain text. A reader that finds the buffer full waits until the board has taken
// it, so a fast child cannot outrun the board in memory or delay the interface thread for long.
// Qt lays a whole paragraph out again on every insert into it, so no paragraph grows past
// kMaxLine characters: a longer line continues in a new paragraph.
//
// The board keeps every character it takes, so it has a ceiling: once the child's output would
// take it past a number of characters or of lines, it takes no more child output for the rest of
// the process. It shows one line that says so (and logs one), and the readers go on reading and
// drop what they read, so the child is never blocked and the runner's memory stays bounded. The
// runner's own lines still show.
#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTextDocument>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "velvane-qt/sinks.h"

namespace velvane {

// How much child output a board takes: UTF-16 units, and paragraph ends ("\r\n" is one).
struct boardCeiling {
  qsizetype chars;
  qsizetype lines;
};

class boardFeed : public QObject, public OutputSink {
 public:
  // A character costs the board 2 to 3 bytes; 80 Mi hold 84 MB of output in 100-character lines.
  static constexpr qsizetype kMaxChars = qsizetype{80} << 20;
  // A line costs it about 180 bytes; with kMaxChars, no output takes it past about 400 MiB.
  static constexpr qsizetype kMaxLines = qsizetype{1} << 20;

  // view shows doc (a QTextEdit or QPlainTextEdit and its document); text goes in with format.
  // The feed belongs to the thread that makes it, which must be the view's.
  boardFeed(QAbstractScrollArea* view, QTextDocument* doc, const QTextCharFormat& format,
            QObject* parent = nullptr, boardCeiling ceiling = {kMaxChars, kMaxLines});

  // Any thread: text shows as written: it continues the board's last line, and a line end
  // starts a new line. A line longer than kMaxLine is broken before the character that would
  // take it past the bound, never inside a character. Once the ceiling is reached, text is
  // dropped at once, without waiting for the interface thread.
  void Output(std::string text) override;

  // Any thread: whether the board has reached its ceiling and drops child output.
  bool Full() const { return full_.load(std::memory_order_acquire); }

  // Interface thread: inserts everything pending now.
  void Flush();

  // Interface thread: after what is pending, text on a line of its own, followed by a line end.
  void AppendLine(const QString& text);

  // Releases waiting readers; later output is dropped. For owners that go away.
  void Shutdown();

  // How many characters a reader may leave pending before it waits.
  static constexpr qsizetype kMaxPending = 64 * 1024;
  // How many line ends: each costs the board a paragraph, far more than a character.
  static constexpr qsizetype kMaxPendingLines = 4096;
  // The longest paragraph, in UTF-16 units: long enough that ordinary lines never break, short
  // enough that laying the last paragraph out again on each insert costs little.
  static constexpr qsizetype kMaxLine = 2048;

 private:
  void drain();
  void insert(QString text);
  void insertLine(const QString& text);
  // Under mu_: the part of chunk that fits under the ceiling; counts it as taken.
  qsizetype take(const QString& chunk);
  QString fullNotice() const;

  QPointer<QAbstractScrollArea> view_;
  QPointer<QTextDocument> doc_;
  QTextCharFormat format_;
  bool lastWasCr_ = false;  // interface thread only

  std::mutex mu_;
  std::condition_variable taken_;
  QString pending_;
  bool posted_ = false;
  bool shut_ = false;
  const boardCeiling ceiling_;
  qsizetype chars_ = 0;  // child output taken so far, pending included
  qsizetype lines_ = 0;
  qsizetype pendingLines_ = 0;
  bool tellFull_ = false;  // the line that reports the ceiling is still to be shown
  // Set once, under mu_; read without it, so that dropping output takes no lock.
  std::atomic<bool> full_ = false;
};

}  // namespace velvane
