#pragma once
// Carries the child's output from the reader tasks to the board without flooding the interface
// thread: readers add their text to one pending buffer; the first addition after a drain posts one
// queued call, which takes everything pending and inserts it at the board's end with one cursor
// operation, as plain text. A reader that finds the buffer full waits until the board has taken
// it, so a fast child cannot outrun the board in memory or delay the interface thread for long.
// Qt lays a whole paragraph out again on every insert into it, so no paragraph grows past
// kMaxLine characters: a longer line continues in a new paragraph.
#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTextDocument>
#include <condition_variable>
#include <mutex>

#include "velvane-qt/sinks.h"

namespace velvane {

class boardFeed : public QObject, public OutputSink {
 public:
  // view shows doc (a QTextEdit or QPlainTextEdit and its document); text goes in with format.
  // The feed belongs to the thread that makes it, which must be the view's.
  boardFeed(QAbstractScrollArea* view, QTextDocument* doc, const QTextCharFormat& format,
            QObject* parent = nullptr);

  // Any thread: text shows as written: it continues the board's last line, and a line end
  // starts a new line. A line longer than kMaxLine is broken before the character that would
  // take it past the bound, never inside a character.
  void Output(std::string text) override;

  // Interface thread: inserts everything pending now.
  void Flush();

  // Interface thread: after what is pending, text on a line of its own, followed by a line end.
  void AppendLine(const QString& text);

  // Releases waiting readers; later output is dropped. For owners that go away.
  void Shutdown();

  // How many characters a reader may leave pending before it waits.
  static constexpr qsizetype kMaxPending = 64 * 1024;
  // The longest paragraph, in UTF-16 units: long enough that ordinary lines never break, short
  // enough that laying the last paragraph out again on each insert costs little.
  static constexpr qsizetype kMaxLine = 2048;

 private:
  void drain();
  void insert(QString text);

  QPointer<QAbstractScrollArea> view_;
  QPointer<QTextDocument> doc_;
  QTextCharFormat format_;
  bool lastWasCr_ = false;  // interface thread only

  std::mutex mu_;
  std::condition_variable taken_;
  QString pending_;
  bool posted_ = false;
  bool shut_ = false;
};

}  // namespace velvane
