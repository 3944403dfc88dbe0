#include "velvane-qt/board_feed.h"

#include <QMetaObject>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <utility>

#include "common/log.h"

namespace velvane {
namespace {

// The characters that end a paragraph when QTextCursor::insertText meets them ("\r\n" is one).
bool EndsParagraph(QChar c) {
  switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case QChar::ParagraphSeparator:
    case 0xFDD0:  // QTextBeginningOfFrame
    case 0xFDD1:  // QTextEndOfFrame
      return true;
    default:
      return false;
  }
}

// text with a line end added before each character that would take a paragraph past bound;
// lineLength is the length of the paragraph that text continues. A surrogate pair is one
// character. Without a break the text is handed back unchanged.
QString BreakLongLines(QString text, qsizetype lineLength, qsizetype bound) {
  const QChar* p = text.constData();
  const qsizetype n = text.size();
  QString out;
  qsizetype copied = 0;
  for (qsizetype i = 0; i < n;) {
    if (EndsParagraph(p[i])) {
      lineLength = 0;
      ++i;
      continue;
    }
    const qsizetype width =
        p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate() ? 2 : 1;
    if (lineLength + width > bound) {
      if (out.isEmpty()) out.reserve(n + n / bound + 1);
      out.append(p + copied, static_cast<int>(i - copied));
      out.append(QLatin1Char('\n'));
      copied = i;
      lineLength = 0;
    }
    lineLength += width;
    i += width;
  }
  if (out.isEmpty()) return text;
  out.append(p + copied, static_cast<int>(n - copied));
  return out;
}

}  // namespace

boardFeed::boardFeed(QAbstractScrollArea* view, QTextDocument* doc, const QTextCharFormat& format,
                     QObject* parent, boardCeiling ceiling)
    : QObject(parent), view_(view), doc_(doc), format_(format), ceiling_(ceiling) {}

void boardFeed::Output(std::string text) {
  if (Full()) return;
  QString chunk = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
  std::unique_lock lock(mu_);
  taken_.wait(lock, [&] {
    return shut_ || Full() || (pending_.size() < kMaxPending && pendingLines_ < kMaxPendingLines);
  });
  if (shut_ || Full()) return;
  const qsizetype fits = take(chunk);
  const bool nowFull = fits < chunk.size();
  if (nowFull) {
    chunk.truncate(static_cast<int>(fits));
    tellFull_ = true;
    full_.store(true, std::memory_order_release);
  }
  pending_.append(chunk);
  const bool post = !std::exchange(posted_, true);
  lock.unlock();
  if (nowFull) {
    // The other reader may be waiting for room that it no longer needs.
    taken_.notify_all();
    LogLine(fullNotice().toStdString());
  }
  if (post) {
    QMetaObject::invokeMethod(
        this, [this] { drain(); }, Qt::QueuedConnection);
  }
}

qsizetype boardFeed::take(const QString& chunk) {
  const QChar* p = chunk.constData();
  // chars_ never passes the ceiling, so what is left of it is never negative.
  qsizetype end = std::min(qsizetype{chunk.size()}, ceiling_.chars - chars_);
  if (end > 0 && end < chunk.size() && p[end - 1].isHighSurrogate() && p[end].isLowSurrogate())
    --end;
  qsizetype lines = lines_;
  for (qsizetype i = 0; i < end; ++i) {
    if (!EndsParagraph(p[i]) ||
        (p[i] == QLatin1Char('\n') && i > 0 && p[i - 1] == QLatin1Char('\r')))
      continue;
    if (lines == ceiling_.lines) {
      end = i;
      break;
    }
    ++lines;
  }
  chars_ += end;
  pendingLines_ += lines - lines_;
  lines_ = lines;
  return end;
}

QString boardFeed::fullNotice() const {
  return QStringLiteral(
             "Later output is not shown: this window holds at most %1 characters and %2 "
             "lines of output.")
      .arg(ceiling_.chars)
      .arg(ceiling_.lines);
}

void boardFeed::drain() {
  QString text;
  bool tellFull;
  {
    std::lock_guard lock(mu_);
    text.swap(pending_);
    pendingLines_ = 0;
    posted_ = false;
    tellFull = std::exchange(tellFull_, false);
  }
  taken_.notify_all();
  insert(std::move(text));
  if (tellFull) insertLine(fullNotice());
}

void boardFeed::Flush() { drain(); }

void boardFeed::AppendLine(const QString& text) {
  drain();
  insertLine(text);
}

void boardFeed::insertLine(const QString& text) {
  if (!doc_) return;
  const bool lastLineEmpty = doc_->lastBlock().length() <= 1;
  insert((lastLineEmpty ? QString() : QStringLiteral("\n")) + text + QLatin1Char('\n'));
}

void boardFeed::Shutdown() {
  {
    std::lock_guard lock(mu_);
    shut_ = true;
    pending_.clear();
    pendingLines_ = 0;
  }
  taken_.notify_all();
}

void boardFeed::insert(QString text) {
  if (text.isEmpty() || !doc_) return;
  // A "\r\n" cut between two inserts is still one line end.
  if (lastWasCr_ && text.front() == QLatin1Char('\n')) text.remove(0, 1);
  lastWasCr_ = text.endsWith(QLatin1Char('\r'));
  if (text.isEmpty()) return;
  text = BreakLongLines(std::move(text), doc_->lastBlock().length() - 1, kMaxLine);

  QScrollBar* bar = view_ ? view_->verticalScrollBar() : nullptr;
  const bool atEnd = bar && bar->value() == bar->maximum();
  QTextCursor cursor(doc_);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text, format_);
  if (atEnd) bar->setValue(bar->maximum());
}

}  // namespace velvane
