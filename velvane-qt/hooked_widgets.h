#pragma once
// The runner's window and help box: Qt's dialog and message box with event handling that the app
// installs from outside (and, for the window's close, removes again).
#include <QChildEvent>
#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QShowEvent>
#include <functional>

namespace velvane {

class runnerWindow : public QDialog {
 public:
  using QDialog::QDialog;

  // While set, each replaces the dialog's own handling of its event.
  std::function<void(QShowEvent*)> showHandler;
  std::function<void(QCloseEvent*)> closeHandler;

 protected:
  void showEvent(QShowEvent* event) override {
    if (showHandler) {
      showHandler(event);
    } else {
      QDialog::showEvent(event);
    }
  }
  void closeEvent(QCloseEvent* event) override {
    if (closeHandler) {
      closeHandler(event);
    } else {
      QDialog::closeEvent(event);
    }
  }
};

class helpBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

  // While set, replaces the box's own handling of child events.
  std::function<void(QChildEvent*)> childHandler;

 protected:
  void childEvent(QChildEvent* event) override {
    if (childHandler) {
      childHandler(event);
    } else {
      QMessageBox::childEvent(event);
    }
  }
};

}  // namespace velvane
