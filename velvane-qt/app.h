#pragma once
// The runner's application record: the window (output board above an input line), the tray icon
// with its menu, the first-show set-up, and the handlers that keep the tray in step with the runs.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>

#include "velvane-qt/board_feed.h"
#include "velvane-qt/bridge.h"
#include "velvane-qt/hooked_widgets.h"
#include "velvane-qt/run_control.h"
#include "velvane-qt/sinks.h"

namespace velvane {

class myApp : public StatusSink {
 public:
  myApp() = default;
  // The runner never releases its record (main ends the process without it); an owner that does
  // (tests) must let the runs end first, since this waits for their tasks.
  ~myApp() override;
  myApp(const myApp&) = delete;
  myApp& operator=(const myApp&) = delete;

  // Makes the application object from the whole argument list, then Show, then the event loop.
  void Run(int& argc, char** argv, const std::string& name);
  // Builds and shows the window for the controller name; the first show does the set-up. Needs
  // the application object.
  void Show(const std::string& name);

  void showHelp(const std::string& path);

  // The waiter task's calls (any thread): emit the bridge's signals.
  void signalRun() override;
  void signalStop() override;

  // Handlers, interface thread.
  void onFirstShow();
  void onHelpBoxChild(const std::shared_ptr<bool>& once);
  void onInputFinished();
  void onWindowClose(QCloseEvent* event);
  void onUpdateRun();
  void onUpdateStop();
  void onQuit();
  void onToggleRun();
  void onShowWindow();

  // Whether a system tray is there to bring a hidden window back; asked at each close.
  std::function<bool()> trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };

  std::unique_ptr<QApplication> app;
  runnerWindow* window = nullptr;
  QVBoxLayout* grid = nullptr;
  // A read-only QPlainTextEdit: unlike a QTextEdit it keeps up with a flood of output in time and
  // memory (see bench/runner).
  QPlainTextEdit* board = nullptr;
  QLineEdit* input = nullptr;
  QMenu* popMenu = nullptr;
  QAction* itemStatus = nullptr;
  QSystemTrayIcon* tray = nullptr;
  QIcon iconRun;
  QIcon iconStop;
  helpBox* help = nullptr;
  // The command, the current child and input writer, the status queue and the state flag.
  std::unique_ptr<runControl> runs;
  bool once = false;
  // Empties itself should the bridge be destroyed, so the waiter's calls then emit nothing.
  QPointer<QtBridge> bridge;
  std::unique_ptr<boardFeed> feed;

 private:
  void loadController();
  void setSignals();
  void setTray();
  QMenu* createMenu();
  QString programName() const;

  std::string name_;
};

}  // namespace velvane
