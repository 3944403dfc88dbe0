#include "velvane-qt/app.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "tests/velvane-qt/log_capture.h"
#include "tests/velvane-qt/recording_sinks.h"
#include "velvane-qt/command.h"
#include "velvane-qt/run_control.h"
#include "velvane-qt/utf8_joiner.h"

// A wait bounds only how long a fault takes to fail; runs of a child can take longer than Qt's
// 5 s on a busy machine, so waits here give up after 20 s (the watchdog still ends a hang).
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 20000)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 20000)

namespace velvane {
namespace {

using testing::LogCapture;

const QString kHelper = QStringLiteral(VELVANE_TEST_BIN "/runner_helper");

// A home directory with one controller in it.
class controllerHome {
 public:
  controllerHome() { qputenv("HOME", dir_.path().toUtf8()); }
  ~controllerHome() { qunsetenv("HOME"); }

  QString path() const { return dir_.path(); }
  QString configPath(const QString& name) const {
    return QDir::cleanPath(dir_.path() + "/config/" + name + "/app.json");
  }

  // app.json with the helper as Exec, and the two icons.
  void write(const QString& name, const std::string& args) {
    const QString dir = dir_.path() + "/config/" + name;
    QDir().mkpath(dir);
    std::ofstream(configPath(name).toStdString())
        << "{\"Exec\":\"" << kHelper.toStdString() << "\",\"Args\":\"" << args << "\"}";
    for (const char* icon : {"run.png", "stop.png"}) {
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(icon[0] == 'r' ? Qt::green : Qt::red);
      image.save(dir + "/" + icon);
    }
  }

 private:
  QTemporaryDir dir_;
};

// Kills the current child at the end of the scope, also when a check fails: a child that reads
// or waits until it is killed would otherwise keep its runs, and the record's end, waiting.
struct childKiller {
  myApp& app;
  ~childKiller() {
    if (app.runs) app.runs->KillChild();
  }
};

}  // namespace

class appTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A hang fails the run instead of stalling it.
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::seconds(100));
      fputs("app_test: watchdog expired\n", stderr);
      _exit(3);
    }).detach();
  }

  void helpBoxWhenTheConfigurationCannotBeRead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<QString>("error");  // logged after the path
    QTest::addRow("named") << "x"
                           << "config/x/app.json" << false << ": No such file or directory";
    QTest::addRow("no name") << ""
                             << "config/app.json" << false << ": No such file or directory";
    // Without a writer, opening it would wait for good, before anything is shown.
    QTest::addRow("a FIFO") << "x"
                            << "config/x/app.json" << true << ": not a regular file";
  }
  void helpBoxWhenTheConfigurationCannotBeRead() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(bool, fifo);
    QFETCH(QString, error);
    controllerHome home;
    const QString path = home.path() + "/" + file;
    if (fifo) {
      QDir().mkpath(QFileInfo(path).path());
      QCOMPARE(mkfifo(path.toUtf8().constData(), 0644), 0);
    }
    LogCapture log;
    myApp app;
    app.Show(name.toStdString());

    QCOMPARE(log.Count((fifo ? "read " : "open ") + (path + error).toStdString()), 1);
    QVERIFY(app.help != nullptr);
    QVERIFY(app.help->isVisible());
    QVERIFY(app.help->isModal());
    QCOMPARE(app.help->windowTitle(), "Need config file:" + path);
    QCOMPARE(app.help->toolTip(), "Need config file:" + path);
    QCOMPARE(
        app.help->text(),
        QString::fromUtf8(
            "\n\tUsge: \n\t\tvel-vane cfg-dir-name\n\t需要配置文件和2个图标！\n\t配置文件：") +
            path +
            QString::fromUtf8(
                " 包含内容：\n\t{\n\t\t\"exec\":\"/full/path/to/prog\",\n\t\t\"args\":\"-name2 "
                "value1 -name2 value2 ...\",\n\t\t\"envs\":\"Key1=Value1;Key2=Value2;...\",\n\t\t"
                "\"wd\":\"/path/to/work/"
                "dir\"\n\t}\n\t\"args\"、\"envs\"、\"wd\"可以省略。\n\t图标和配置"
                "文件在同一目录，分别是：\n\trun.png ：代表正在运行\n\tstop.png ：代表停止状态"));
    // The main window was closed as the box was shown.
    QVERIFY(!app.window->isVisible());
    QCOMPARE(app.window->windowTitle(), QString());
    QVERIFY(app.tray == nullptr);
    QVERIFY(app.runs == nullptr);
    // Many more child events later, "Quit" is still logged once.
    app.help->hide();
    app.help->show();
    QCoreApplication::processEvents();
    QCOMPARE(log.Count("Quit"), 1);
  }

  void withoutHomeNothingIsSetUp() {
    LogCapture log;
    qunsetenv("HOME");
    myApp app;
    app.Show("x");
    QCOMPARE(log.Count("$HOME is not defined"), 1);
    QCOMPARE(static_cast<int>(log.Lines().size()), 1);
    QVERIFY(app.window->isVisible());
    QCOMPARE(app.window->windowTitle(), QString());
    QVERIFY(app.help == nullptr);
    QVERIFY(app.tray == nullptr);
    QVERIFY(app.runs == nullptr);
  }

  void trayFollowsTheRunState() {
    controllerHome home;
    home.write("c", "idle");
    LogCapture log;
    myApp app;
    app.Show("c");

    QCOMPARE(app.window->windowTitle(), "Controller-" + kHelper);
    QList<QAction*> items = app.popMenu->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text(), QString("Quit"));
    QCOMPARE(items[1], app.itemStatus);
    QCOMPARE(items[2]->text(), QString("ShowWindow"));
    for (QAction* item : items) QVERIFY(!item->isCheckable() && !item->isSeparator());
    QCOMPARE(app.tray->contextMenu(), app.popMenu);
    QVERIFY(app.tray->isVisible());

    // After setTray: stop icon, the program path alone, "Run", the flag set by the first start.
    QCOMPARE(app.tray->icon().cacheKey(), app.iconStop.cacheKey());
    QCOMPARE(app.tray->toolTip(), kHelper);
    QCOMPARE(app.itemStatus->text(), QString("Run"));
    QVERIFY(app.runs->Status());

    QTRY_COMPARE(app.tray->toolTip(), kHelper + " Running");
    QCOMPARE(app.tray->icon().cacheKey(), app.iconRun.cacheKey());
    QCOMPARE(app.itemStatus->text(), QString("Stop"));
    QVERIFY(app.runs->Status());
    QCOMPARE(log.Count("run " + kHelper.toStdString()), 1);
    QTRY_VERIFY(app.board->toPlainText().contains("ready\n"));

    app.itemStatus->trigger();
    QVERIFY(!app.runs->Status());  // the kill was sent
    QTRY_COMPARE(app.tray->toolTip(), kHelper + " Stopped");
    QCOMPARE(app.tray->icon().cacheKey(), app.iconStop.cacheKey());
    QCOMPARE(app.itemStatus->text(), QString("Run"));
    QVERIFY(!app.runs->Status());
    QCOMPARE(log.Count("kill " + kHelper.toStdString()), 1);
    QTRY_COMPARE(log.Count("signal: killed"), 1);
    QCOMPARE(app.board->toPlainText(), "ready\n" + kHelper + " : Killed\n");

    // Run again: the second run's output follows the first's.
    app.itemStatus->trigger();
    QVERIFY(app.runs->Status());
    QTRY_COMPARE(app.itemStatus->text(), QString("Stop"));
    QTRY_COMPARE(app.board->toPlainText(), "ready\n" + kHelper + " : Killed\nready\n");
    app.itemStatus->trigger();
    QTRY_COMPARE(app.itemStatus->text(), QString("Run"));
  }

  void anUnreadableRunIconIsEmpty_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "fifo";  // opened by its name, it would wait for a writer for good
    QTest::newRow("a link to /dev/zero") << "zero";
  }
  // The program still starts, with an empty run icon; the stop icon is made from its file's bytes.
  void anUnreadableRunIconIsEmpty() {
    QFETCH(QString, kind);
    controllerHome home;
    home.write("c", "idle");
    const QByteArray run = (home.path() + "/config/c/run.png").toUtf8();
    QVERIFY(QFile::remove(run));
    if (kind == "fifo") {
      QCOMPARE(mkfifo(run.constData(), 0644), 0);
    } else {
      QCOMPARE(symlink("/dev/zero", run.constData()), 0);
    }
    LogCapture log;
    myApp app;
    const childKiller killer{app};
    app.Show("c");
    QVERIFY(app.iconRun.isNull());
    QCOMPARE(app.iconStop.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    QTRY_COMPARE(app.tray->toolTip(), kHelper + " Running");
    QCOMPARE(log.Count("run " + kHelper.toStdString()), 1);
    QTRY_VERIFY(app.board->toPlainText().contains("ready\n"));
  }

  void aDestroyedBridgeLeavesAnEmptyReference() {
    controllerHome home;
    home.write("c", "exit 0");
    LogCapture log;
    myApp app;
    app.Show("c");
    QTRY_VERIFY(app.tray->toolTip().endsWith(" Stopped"));
    delete app.bridge;
    QVERIFY(app.bridge == nullptr);
    // The waiter's calls then emit nothing.
    app.signalRun();
    app.signalStop();
    QCoreApplication::processEvents();
    QCOMPARE(app.itemStatus->text(), QString("Run"));
    QCOMPARE(log.Count("run " + kHelper.toStdString()), 1);
  }

  void closeHidesOrMinimisesAndShowWindowBringsItBack() {
    controllerHome home;
    home.write("c", "exit 0");
    LogCapture log;
    myApp app;
    app.Show("c");
    QTRY_COMPARE(app.itemStatus->text(), QString("Run"));
    QTRY_VERIFY(app.tray->toolTip().endsWith(" Stopped"));
    QAction* showWindow = app.popMenu->actions()[2];

    app.trayAvailable = [] { return true; };
    QVERIFY(!app.window->close());
    QVERIFY(app.window->isHidden());
    showWindow->trigger();
    QVERIFY(app.window->isVisible());
    QVERIFY(!app.window->isMinimized());
    // Shown again: no second set-up, no second run.
    QCOMPARE(log.Count("run " + kHelper.toStdString()), 1);

    // Without a tray a hidden window could not come back: it is minimised instead.
    app.trayAvailable = [] { return false; };
    QVERIFY(!app.window->close());
    QVERIFY(app.window->isVisible());
    QVERIFY(app.window->isMinimized());
    showWindow->trigger();
    QVERIFY(app.window->isVisible());
    QVERIFY(!app.window->isMinimized());
  }

  void escapeEndsTheRunnerWithoutAKill() {
    controllerHome home;
    home.write("c", "idle");
    LogCapture log;
    myApp app;
    app.Show("c");
    QTRY_VERIFY(app.board->toPlainText().contains("ready\n"));
    bool closeHandled = false;
    app.window->closeHandler = [&](QCloseEvent* event) {
      closeHandled = true;
      event->ignore();
    };
    app.input->setFocus();
    QTimer::singleShot(0, [&] { QTest::keyClick(app.input, Qt::Key_Escape); });
    QVERIFY(RunsUntilQuit());
    QVERIFY(app.window->isHidden());
    QVERIFY(!closeHandled);
    QVERIFY(app.runs->Status());
    QCOMPARE(log.Count("signal: killed"), 0);
    // The child goes on; end it so the test can tear down.
    QVERIFY(app.runs->KillChild());
  }

  void quitKillsTheChildAndEnds() {
    controllerHome home;
    home.write("c", "idle");
    LogCapture log;
    myApp app;
    app.Show("c");
    QTRY_VERIFY(app.board->toPlainText().contains("ready\n"));
    app.trayAvailable = [] { return true; };
    app.window->close();  // hidden: Quit still ends the runner
    QTimer::singleShot(0, [&] { app.popMenu->actions()[0]->trigger(); });
    QVERIFY(RunsUntilQuit());
    QVERIFY(app.window->isHidden());
    QTRY_COMPARE(log.Count("signal: killed"), 1);
  }

  void quitWithoutARunningChildSendsNothing() {
    controllerHome home;
    home.write("c", "exit 0");
    LogCapture log;
    myApp app;
    app.Show("c");
    QTRY_VERIFY(!app.runs->Status());
    QTimer::singleShot(0, [&] { app.popMenu->actions()[0]->trigger(); });
    QVERIFY(RunsUntilQuit());
    QCOMPARE(log.Count("signal: killed"), 0);
  }

  void inputLinesReachTheChildAndTheFieldIsCleared() {
    controllerHome home;
    home.write("c", "echo");
    LogCapture log;
    myApp app;
    app.Show("c");
    QTRY_VERIFY(app.runs->Status() && app.itemStatus->text() == "Stop");
    app.input->setFocus();
    app.input->setText(QString::fromUtf8("zwei \xC3\xA9"));
    QTest::keyClick(app.input, Qt::Key_Return);
    QCOMPARE(app.input->text(), QString());
    QTest::keyClick(app.input, Qt::Key_Return);
    QTRY_COMPARE(app.board->toPlainText(), QString::fromUtf8("got:zwei \xC3\xA9\ngot:\n"));

    app.input->setText("quit");
    QTest::keyClick(app.input, Qt::Key_Return);
    QTRY_COMPARE(app.itemStatus->text(), QString("Run"));
    // After the run: the line is dropped, the field cleared, the runner goes on.
    app.input->setText("late");
    QTest::keyClick(app.input, Qt::Key_Return);
    QCOMPARE(app.input->text(), QString());
    QTRY_VERIFY(app.board->toPlainText().endsWith(" : Killed\n"));
  }

  // A sent line leaves no undo history behind: the field would otherwise keep every line ever
  // sent, and bring the last one back on undo.
  void sentLinesLeaveNoHistory() {
    controllerHome home;
    const QString copy = home.path() + "/copy";
    home.write("c", "copy " + copy.toStdString());
    LogCapture log;
    myApp app;
    const childKiller killer{app};
    app.Show("c");
    QTRY_VERIFY(app.runs->Status() && app.itemStatus->text() == "Stop");
    app.input->setFocus();

    // Typing still undoes and redoes as before.
    QTest::keyClicks(app.input, "ab");
    app.input->undo();
    QCOMPARE(app.input->text(), QString());
    app.input->redo();
    QCOMPARE(app.input->text(), QString("ab"));
    QTest::keyClick(app.input, Qt::Key_Return);

    QString sent = "ab\n";
    for (const char c : {'x', 'y', 'z'}) {
      const QString line = QString(20000, QLatin1Char(c)) + QString::fromUtf8("\xC3\xA9");
      app.input->insert(line);  // as a paste does
      QTest::keyClick(app.input, Qt::Key_Return);
      sent += line + "\n";
      QCOMPARE(app.input->text(), QString());
      QVERIFY(!app.input->isUndoAvailable());
      app.input->undo();
      QCOMPARE(app.input->text(), QString());
    }
    // Typing after a send undoes back to the empty field, never to the sent line.
    QTest::keyClicks(app.input, "q");
    app.input->undo();
    app.input->undo();
    QCOMPARE(app.input->text(), QString());

    const auto copied = [&] {
      QFile file(copy);
      return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QTRY_COMPARE(copied().size(), sent.size());
    QCOMPARE(copied(), sent);
  }

  void onlyReturnSendsTheTypedLine_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("focus to the board") << "board";
    QTest::newRow("another window active") << "window";
    QTest::newRow("a menu opened and closed") << "menu";
  }

  // Losing the focus sends nothing and keeps the text; Return then sends exactly that line.
  void onlyReturnSendsTheTypedLine() {
    QFETCH(QString, way);
    controllerHome home;
    home.write("c", "echo");
    LogCapture log;
    myApp app;
    const childKiller killer{app};
    app.Show("c");
    QTRY_VERIFY(app.runs->Status() && app.itemStatus->text() == "Stop");
    QApplication::setActiveWindow(app.window);
    app.input->setFocus();
    QTRY_VERIFY(app.input->hasFocus());
    QTest::keyClicks(app.input, "half");

    QWidget other;
    QMenu menu;
    menu.addAction("item");
    if (way == "board") {
      app.board->setFocus(Qt::TabFocusReason);
      QTRY_VERIFY(app.board->hasFocus());
    } else if (way == "window") {
      other.show();
      QApplication::setActiveWindow(&other);
      QTRY_VERIFY(!app.input->hasFocus());
    } else {
      menu.popup(QPoint(0, 0));
      QTRY_VERIFY(QApplication::activePopupWidget() == &menu);
      menu.close();
    }
    QCOMPARE(app.input->text(), QString("half"));

    QApplication::setActiveWindow(app.window);
    app.input->setFocus();
    QTRY_VERIFY(app.input->hasFocus());
    QTest::keyClick(app.input, Qt::Key_Return);
    QCOMPARE(app.input->text(), QString());
    // Lines keep their order, so any line sent before would show before this one.
    QTRY_VERIFY(app.board->toPlainText().contains("got:half\n"));
    QCOMPARE(app.board->toPlainText(), QString("got:half\n"));
  }

  void outputIsPlainTextAsWritten() {
    controllerHome home;
    home.write("c", "args <b>bold</b> &amp; x");
    LogCapture log;
    myApp app;
    app.Show("c");
    QTRY_VERIFY(app.board->toPlainText().endsWith(" : Killed\n"));
    QCOMPARE(app.board->toPlainText(), "[<b>bold</b>][&amp;][x]\n" + kHelper + " : Killed\n");
  }

  void boardFollowsTheEndOnlyWhenItWasAtTheEnd() {
    QPlainTextEdit board;
    board.resize(200, 100);
    board.show();
    boardFeed feed(&board, board.document(), QTextCharFormat());
    QScrollBar* bar = board.verticalScrollBar();
    const auto lines = [&](int n) {
      for (int i = 0; i < n; ++i) feed.Output("line " + std::to_string(i) + "\n");
      feed.Flush();
    };
    lines(100);
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    // Scrolled back by the user: new output leaves the view where it is.
    bar->setValue(3);
    lines(50);
    QCOMPARE(bar->value(), 3);
    bar->setValue(bar->maximum());
    lines(50);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(board.blockCount(), 201);
  }

  void boardJoinsChunksIntoLines() {
    QPlainTextEdit board;
    boardFeed feed(&board, board.document(), QTextCharFormat());
    const auto shown = [&] { return board.toPlainText(); };

    feed.Output("ab");
    feed.Output("c\nd");
    feed.Flush();
    QCOMPARE(shown(), QString("abc\nd"));
    feed.Output("e\n");
    QTRY_COMPARE(shown(), QString("abc\nde\n"));
    QCOMPARE(board.blockCount(), 3);

    // The end-of-run line always starts a line of its own and ends with a line end.
    feed.AppendLine("p : Killed");
    QCOMPARE(shown(), QString("abc\nde\np : Killed\n"));
    feed.Output("tail");
    feed.AppendLine("p : Killed");
    QCOMPARE(shown(), QString("abc\nde\np : Killed\ntail\np : Killed\n"));

    // A "\r\n" cut between two batches is one line end.
    feed.Output("x\r");
    feed.Flush();
    feed.Output("\ny");
    feed.Flush();
    QCOMPARE(shown(), QString("abc\nde\np : Killed\ntail\np : Killed\nx\ny"));

    // A long line stays one line up to the bound, whatever the chunks.
    const std::string chunk(480, 'z');
    for (int i = 0; i < 4; ++i) feed.Output(chunk);
    feed.Flush();
    QCOMPARE(board.document()->lastBlock().text(), "y" + QString(1920, 'z'));
  }

  // A stream without line ends, cut into chunks of at most 480 bytes as a reader cuts it, shows
  // in paragraphs of at most the bound; the breaks are added only where a paragraph is full and
  // never inside a character, and taking them out gives the stream back.
  void boardBreaksLongLinesWithinTheBound() {
    QPlainTextEdit board;
    board.resize(400, 300);
    board.show();
    boardFeed feed(&board, board.document(), QTextCharFormat());
    // One, two, three and four UTF-8 bytes; the last is a surrogate pair in the board.
    const std::string unit = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    std::string stream;
    while (stream.size() < 300 * 1024) stream += unit + std::string(stream.size() % 7, 'b');
    utf8Joiner joiner;
    for (size_t at = 0, n = 1; at < stream.size(); at += n, n = n % 480 + 37) {
      feed.Output(joiner.Push(std::string_view(stream).substr(at, n)));
      if (at % 5 == 0) feed.Flush();
    }
    feed.Output(joiner.Finish());
    feed.Flush();

    const QTextDocument* doc = board.document();
    QVERIFY(doc->blockCount() > 2);
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
      const QString text = b.text();
      QVERIFY2(text.size() <= boardFeed::kMaxLine, qPrintable(QString::number(text.size())));
      if (b != doc->lastBlock()) QVERIFY(text.size() >= boardFeed::kMaxLine - 1);
      QVERIFY(!text.isEmpty() && !text.front().isLowSurrogate() && !text.back().isHighSurrogate());
    }
    QCOMPARE(board.toPlainText().remove(QLatin1Char('\n')), QString::fromStdString(stream));

    // A line of exactly the bound ends with its own line end, wherever a batch ends; a break
    // starts the next line afresh.
    feed.Output("\n" + std::string(boardFeed::kMaxLine, 'c'));
    feed.Flush();
    feed.Output("\r");
    feed.Flush();
    feed.Output("\n" + std::string(boardFeed::kMaxLine + 1, 'd') + "\n");
    feed.Flush();
    const QStringList tail = board.toPlainText().split('\n').mid(doc->blockCount() - 4);
    QCOMPARE(tail, QStringList({QString(boardFeed::kMaxLine, 'c'),
                                QString(boardFeed::kMaxLine, 'd'), "d", ""}));
  }

  // Up to its ceiling the board shows the child's output as written; then it shows one line that
  // says so, drops the rest however much comes without waiting for the interface thread, and
  // still shows the runner's own lines.
  void boardTakesChildOutputUpToItsCeiling_data() {
    QTest::addColumn<qsizetype>("chars");
    QTest::addColumn<qsizetype>("lines");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("shown");

    QByteArray lines;
    for (int i = 0; i < 200; ++i)
      lines += "line " + QByteArray::number(i) + (i % 3 ? "\n" : "\r\n");
    // The 51st line end would make the 51st line; "\r\n" is one line end.
    const qsizetype cut = lines.indexOf("line 50");
    QTest::newRow("short lines")
        << qsizetype{100000} << qsizetype{50} << lines
        << QString::fromUtf8(lines.left(cut) + "line 50").replace("\r\n", "\n");

    // One line of surrogate pairs after one ASCII letter: unit 2000 is the first half of a pair,
    // which is never cut.
    QByteArray pairs = "a";
    for (int i = 0; i < 3000; ++i) pairs += "\xF0\x9F\x98\x80";
    QTest::newRow("one long line")
        << qsizetype{2000} << qsizetype{10} << pairs << QString::fromUtf8(pairs).left(1999);
  }

  void boardTakesChildOutputUpToItsCeiling() {
    QFETCH(qsizetype, chars);
    QFETCH(qsizetype, lines);
    QFETCH(QByteArray, stream);
    QFETCH(QString, shown);
    LogCapture log;
    QPlainTextEdit board;
    boardFeed feed(&board, board.document(), QTextCharFormat(), nullptr, {chars, lines});

    // Fed as a reader feeds it, with a batch taken by the board now and then.
    utf8Joiner joiner;
    for (qsizetype at = 0; at < stream.size(); at += 480) {
      feed.Output(joiner.Push(std::string_view(stream).substr(at, 480)));
      if (at % 1920 == 0) feed.Flush();
    }
    QVERIFY(feed.Full());
    // More than the board ever leaves pending, from a reader, while nothing is taken.
    FeedsWithoutWaiting(feed, std::string(4 * boardFeed::kMaxPending, 'z'));
    FeedsWithoutWaiting(feed, std::string(2 * boardFeed::kMaxPendingLines, '\n'));
    feed.Flush();
    feed.AppendLine("p : Killed");
    // A later run's output is dropped the same way; its end shows.
    FeedsWithoutWaiting(feed, "next run\n");
    feed.AppendLine("p : Killed");

    const QString text = board.toPlainText();
    QCOMPARE(text.left(shown.size() + 1), shown + "\n");
    const QStringList rest = text.mid(shown.size() + 1).split('\n');
    QCOMPARE(rest.size(), 4);
    QVERIFY2(rest[0].contains("not shown") && rest[0].contains(QString::number(chars)) &&
                 rest[0].contains(QString::number(lines)),
             qPrintable(rest[0]));
    QCOMPARE(rest.mid(1), QStringList({"p : Killed", "p : Killed", ""}));
    // One log line, the same as the board's.
    QCOMPARE(log.Lines(), std::vector<std::string>{rest[0].toStdString()});
  }

  // A child that writes far past the ceiling and ends is read to its end, never blocked on a
  // full pipe, while the board keeps only what fits.
  void aRunPastTheCeilingIsReadToItsEnd() {
    LogCapture log;
    QPlainTextEdit board;
    boardFeed feed(&board, board.document(), QTextCharFormat(), nullptr, {10000, 100});
    testing::recordingSinks status;
    const myCommand cmd = MakeCommand(
        myCfg{.Exec = kHelper.toStdString(), .Args = "streams 30000", .Envs = "", .Wd = ""},
        {"PATH=/usr/bin:/bin"});
    bool ended = false;
    {
      runControl runs(cmd, feed, status);
      runs.StartWaiter();
      runs.changeStatus();
      // The board is not drained while the child writes its 1.5 MB and ends.
      ended = status.WaitForStatuses(2);
      // Releases readers that wait on the board, so that a failure does not hang.
      if (!ended) feed.Shutdown();
    }  // every reader has read its stream to the end
    QVERIFY(ended);
    QVERIFY(feed.Full());
    feed.AppendLine(kHelper + " : Killed");
    const QStringList shown = board.toPlainText().split('\n');
    QCOMPARE(shown.size(), 101 + 3);
    QCOMPARE(shown.filter("not shown").size(), 1);
    QCOMPARE(shown.mid(101), QStringList({shown[101], kHelper + " : Killed", ""}));
  }

  // A flood of short lines reaches the board in batches of a bounded number of lines, since each
  // line costs the board a paragraph: the reader waits until the board takes them.
  void pendingLinesAreBounded() {
    QPlainTextEdit board;
    boardFeed feed(&board, board.document(), QTextCharFormat());
    std::atomic<bool> done = false;
    std::thread reader([&] {
      for (qsizetype i = 0; i <= boardFeed::kMaxPendingLines; ++i) feed.Output("y\n");
      done = true;
    });
    // Without running the event loop, so nothing drains the feed meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool waited = !done;
    feed.Flush();
    reader.join();
    QVERIFY(waited);
    QTRY_COMPARE(board.blockCount(), boardFeed::kMaxPendingLines + 2);
  }

 private:
  // Runs the event loop until the application quits; false when it does not within a while.
  static bool RunsUntilQuit() {
    std::atomic<bool> timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      timedOut = true;
      QCoreApplication::quit();
    });
    guard.start(20000);
    QApplication::exec();
    return !timedOut;
  }

  // Hands text to the feed from another thread, as a reader does, and checks that the call
  // returns although nothing drains the feed meanwhile.
  static void FeedsWithoutWaiting(boardFeed& feed, const std::string& text) {
    std::atomic<bool> done = false;
    std::thread reader([&] {
      for (size_t at = 0; at < text.size(); at += 480) feed.Output(text.substr(at, 480));
      done = true;
    });
    for (int i = 0; i < 1000 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool returned = done;
    if (!returned) feed.Flush();
    reader.join();
    QVERIFY2(returned, "a reader waited on a full board");
  }
};

}  // namespace velvane

QTEST_MAIN(velvane::appTest)
#include "app_test.moc"
