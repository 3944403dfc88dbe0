#include "velvane-qt/app.h"

#include <unistd.h>

#include <QPixmap>
#include <QTextCharFormat>

#include "common/controller_config.h"
#include "common/log.h"
#include "common/path.h"
#include "common/process.h"
#include "common/read_file.h"
#include "velvane-qt/command.h"
#include "velvane-qt/help_text.h"

namespace velvane {
namespace {

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// The icon made from the file's bytes, read by the bounded reader, so that a FIFO or a device in
// the icon's place never holds up the set-up (Qt would open it by its name, and wait). A file
// that cannot be read or is no image gives the empty icon.
QIcon IconFromFile(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  QPixmap pixmap;
  if (!bytes || !pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                                     static_cast<uint>(bytes->size()))) {
    return QIcon();
  }
  return QIcon(pixmap);
}

}  // namespace

myApp::~myApp() {
  if (feed) feed->Shutdown();
  runs.reset();
  delete window;
  delete bridge;
}

void myApp::Run(int& argc, char** argv, const std::string& name) {
  app = std::make_unique<QApplication>(argc, argv);
  Show(name);
  QApplication::exec();
}

void myApp::Show(const std::string& name) {
  name_ = name;
  window = new runnerWindow(nullptr, Qt::Window);
  QApplication::setActiveWindow(window);
  // Replaces the dialog's own show handling, so the window system places the window.
  window->showHandler = [this](QShowEvent*) { onFirstShow(); };
  window->setFixedSize(400, 300);

  grid = new QVBoxLayout;
  board = new QPlainTextEdit(window);
  grid->addWidget(board, 1);
  // Black on white for all text added later.
  QTextCharFormat colours;
  colours.setForeground(Qt::black);
  colours.setBackground(Qt::white);
  board->setCurrentCharFormat(colours);
  board->setReadOnly(true);
  board->setUndoRedoEnabled(false);
  feed = std::make_unique<boardFeed>(board, board->document(), colours);

  input = new QLineEdit(window);
  grid->addWidget(input, 1);
  window->setLayout(grid);

  window->showNormal();
}

void myApp::onFirstShow() {
  if (once) return;
  once = true;
  loadController();
}

void myApp::loadController() {
  auto home = HomeDir();
  if (!home) {
    LogLine(home.error().text);
    return;
  }
  const std::string path = JoinPath({*home, "config", name_, "app.json"});
  auto cfg = GetCfgFromJSON(path);
  if (!cfg) {
    LogLine(cfg.error().text);
    showHelp(path);
    return;
  }
  myCommand cmd = MakeCommand(*cfg, CurrentEnvironment());
  // The child inherits the working directory; a failed change leaves both where they are.
  if (!cfg->Wd.empty()) (void)chdir(cfg->Wd.c_str());
  iconRun = IconFromFile(JoinPath({*home, "config", name_, "run.png"}));
  iconStop = IconFromFile(JoinPath({*home, "config", name_, "stop.png"}));
  window->setWindowTitle(QStringLiteral("Controller-") + FromUtf8(cmd.Name));
  runs = std::make_unique<runControl>(std::move(cmd), *feed, *this);
  setSignals();
  setTray();
}

void myApp::showHelp(const std::string& path) {
  const QString title = QStringLiteral("Need config file:") + FromUtf8(path);
  help = new helpBox(window);
  help->setWindowTitle(title);
  help->setToolTip(title);
  help->setText(QString::fromUtf8(kHelpBeforePath) + FromUtf8(path) +
                QString::fromUtf8(kHelpAfterPath));
  auto boxOnce = std::make_shared<bool>(false);
  help->childHandler = [this, boxOnce](QChildEvent*) { onHelpBoxChild(boxOnce); };
  help->setModal(true);
  help->show();
}

void myApp::onHelpBoxChild(const std::shared_ptr<bool>& boxOnce) {
  if (*boxOnce) return;
  *boxOnce = true;
  window->close();
  LogLine("Quit");
}

void myApp::setSignals() {
  // Only Return or Enter sends a line: editingFinished also fires when the field merely loses the
  // focus (a menu opened, another window chosen), which would send half-typed or empty lines.
  QObject::connect(input, &QLineEdit::returnPressed, window, [this] { onInputFinished(); });
  window->closeHandler = [this](QCloseEvent* event) { onWindowClose(event); };
  bridge = NewQtBridge(nullptr);
  ConnectUpdateRun(bridge, [this] { onUpdateRun(); });
  ConnectUpdateStop(bridge, [this] { onUpdateStop(); });
}

void myApp::setTray() {
  runs->SetStatus(false);
  runs->StartWaiter();
  popMenu = createMenu();
  tray = new QSystemTrayIcon(iconStop, window);
  tray->setToolTip(programName());
  tray->setContextMenu(popMenu);
  tray->show();
  runs->changeStatus();
}

QMenu* myApp::createMenu() {
  auto* menu = new QMenu(window);
  QAction* quit = menu->addAction(QStringLiteral("Quit"));
  QObject::connect(quit, &QAction::triggered, window, [this](bool) { onQuit(); });
  itemStatus = menu->addAction(QStringLiteral("Run"));
  QObject::connect(itemStatus, &QAction::triggered, window, [this](bool) { onToggleRun(); });
  QAction* show = menu->addAction(QStringLiteral("ShowWindow"));
  QObject::connect(show, &QAction::triggered, window, [this](bool) { onShowWindow(); });
  return menu;
}

QString myApp::programName() const { return FromUtf8(runs->myCmd().Name); }

void myApp::signalRun() { UpdateRun(bridge); }

void myApp::signalStop() { UpdateStop(bridge); }

void myApp::onInputFinished() {
  const QString text = input->text();
  if (runs) runs->SendLine(text.toStdString());
  // setText also empties the field's undo history; clear() would keep every sent line in it, and
  // undo would bring the last one back.
  input->setText(QString());
}

void myApp::onWindowClose(QCloseEvent* event) {
  event->ignore();
  // Without a tray nothing could bring a hidden window back, so it is only minimised.
  if (trayAvailable()) {
    window->hide();
  } else {
    window->showMinimized();
  }
}

void myApp::onUpdateRun() {
  tray->setIcon(iconRun);
  tray->setToolTip(programName() + QStringLiteral(" Running"));
  itemStatus->setText(QStringLiteral("Stop"));
  runs->SetStatus(true);
  LogLine("run " + runs->myCmd().Name);
}

void myApp::onUpdateStop() {
  tray->setIcon(iconStop);
  tray->setToolTip(programName() + QStringLiteral(" Stopped"));
  itemStatus->setText(QStringLiteral("Run"));
  runs->SetStatus(false);
  feed->AppendLine(programName() + QStringLiteral(" : Killed"));
  LogLine("kill " + runs->myCmd().Name);
}

void myApp::onQuit() {
  if (runs->Status()) runs->KillChild();
  window->closeHandler = nullptr;
  window->close();
}

void myApp::onToggleRun() { runs->changeStatus(); }

void myApp::onShowWindow() {
  window->showNormal();
  window->raise();
}

}  // namespace velvane
