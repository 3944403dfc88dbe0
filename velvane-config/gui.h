#pragma once
// The configuration dialog: seven fields, choosers on double-click, and "OK", which writes the
// controller and closes the window.
#include <QFileDialog>
#include <QString>

#include <functional>

#include "common/error.h"

class QApplication;
class QDialog;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QWidget;

namespace velvane {

// The two kinds of chooser the dialog opens, with QFileDialog's static functions' arguments.
// Tests put stand-ins here, so no real file dialog is needed.
struct choosers {
  std::function<QString(QWidget* parent, const QString& title, const QString& dir,
                        const QString& filter, QString* selectedFilter,
                        QFileDialog::Options options)>
      openFile = QFileDialog::getOpenFileName;
  std::function<QString(QWidget* parent, const QString& title, const QString& dir,
                        QFileDialog::Options options)>
      existingDir = QFileDialog::getExistingDirectory;
};

// The program's one application record. The widgets belong to Qt's parent-child tree under
// window; the record never frees them.
struct myApp {
  QApplication* app = nullptr;
  QDialog* window = nullptr;
  QPushButton* button = nullptr;
  QLineEdit* cfgName = nullptr;
  QLineEdit* cfgExec = nullptr;
  QLineEdit* cfgArgs = nullptr;
  QLineEdit* cfgEnvs = nullptr;
  QLineEdit* cfgWd = nullptr;
  QLineEdit* cfgRunIcon = nullptr;
  QLineEdit* cfgStopIcon = nullptr;
  // Shows the last refusal's text under "OK"; hidden until there is one.
  QLabel* refusal = nullptr;
  choosers choose;

  // Makes the application object from the whole argument list, builds and shows the window, and
  // returns when Qt's event loop has ended.
  void Run(int& argc, char** argv);

  // Builds and shows the window and connects the handlers; the application object must exist.
  void buildWindow();
  void setSignals();

  // Double-click handlers of the four fields with a chooser. A chooser that is cancelled leaves
  // the field as it was; only a chosen path replaces its text.
  void chooseExec(QMouseEvent* event);
  void chooseWd(QMouseEvent* event);
  void chooseRunIcon(QMouseEvent* event);
  void chooseStopIcon(QMouseEvent* event);
  // The PNG chooser that both icon fields open.
  void chooseIcon(QLineEdit* field);

  // "OK": writes the controller and closes the window; after a refusal the window stays open
  // with its fields and shows the refusal's text.
  void onOK(bool checked);
  Result<void> makeConfig();
};

}  // namespace velvane
