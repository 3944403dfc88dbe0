#include "velvane-config/gui.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <map>
#include <string_view>
#include <utility>

#include "gettext/lookup.h"
#include "velvane-config/app_paths.h"
#include "velvane-config/controller_writer.h"

namespace velvane {

namespace {

QString tr(std::string_view msgid) { return QString::fromStdString(lexivor::T(msgid)); }

// Takes the place of a field's own double-click handling: the field's handler runs and the
// event goes no further, so the word under the pointer is not selected.
class doubleClickFilter : public QObject {
 public:
  using handler = std::function<void(QMouseEvent*)>;

  explicit doubleClickFilter(QObject* parent) : QObject(parent) {}

  void add(QLineEdit* field, handler h) {
    handlers_[field] = std::move(h);
    field->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    auto it = handlers_.find(watched);
    if (it == handlers_.end()) return false;
    it->second(static_cast<QMouseEvent*>(event));
    return true;
  }

 private:
  std::map<QObject*, handler> handlers_;
};

// Field placement: the label in column 0, the field in column 1, alignment 0 so both fill their
// cells.
QLineEdit* addRow(QDialog* window, QGridLayout* grid, int row, std::string_view label,
                  const QString& hint) {
  grid->addWidget(new QLabel(tr(label), window), row, 0, Qt::Alignment());
  auto* field = new QLineEdit(window);
  field->setToolTip(hint);
  field->setPlaceholderText(hint);
  return field;
}

const QString kIconFilter = QStringLiteral("PNG Files(*.png *.PNG)");

// Only a chosen path replaces the field's text: an empty result means the chooser was cancelled,
// and what the user typed stays.
void takeChoice(QLineEdit* field, const QString& chosen) {
  if (!chosen.isEmpty()) field->setText(chosen);
}

}  // namespace

void myApp::Run(int& argc, char** argv) {
  app = new QApplication(argc, argv);
  buildWindow();
  app->exec();
}

void myApp::buildWindow() {
  // A top-level window of the normal type, not the dialog type a parentless QDialog would take.
  window = new QDialog(nullptr, Qt::Window);
  QApplication::setActiveWindow(window);

  auto* grid = new QGridLayout(window);
  grid->addWidget(new QLabel(tr("Create New Controller Config File."), window), 0, 0, 1, 2,
                  Qt::Alignment());

  const QString chooseHint = tr("DOUBLE Click to show Choose Dialog");
  // Each row's label is made before its field, which gives the focus order of the rows.
  cfgName = addRow(window, grid, 1, "ControllerName:",
                   tr("I will generate Menu item") + QStringLiteral(":ControllerName"));
  cfgName->setFixedWidth(300);
  grid->addWidget(cfgName, 1, 1, Qt::Alignment());
  cfgExec = addRow(window, grid, 2, "Exec:", chooseHint);
  grid->addWidget(cfgExec, 2, 1, Qt::Alignment());
  cfgArgs = addRow(window, grid, 3, "Args:",
                   tr("Split arguments with SPACE, example:") + QStringLiteral("args1 arg2 ..."));
  grid->addWidget(cfgArgs, 3, 1, Qt::Alignment());
  cfgEnvs = addRow(
      window, grid, 4, "Envs:",
      tr("Split enviroment with ';', example:") + QStringLiteral("Key1=Value1;Key2=Value2;..."));
  grid->addWidget(cfgEnvs, 4, 1, Qt::Alignment());
  cfgWd = addRow(window, grid, 5, "Wd:", chooseHint);
  grid->addWidget(cfgWd, 5, 1, Qt::Alignment());
  cfgRunIcon = addRow(window, grid, 6, "RunIcon:", chooseHint);
  grid->addWidget(cfgRunIcon, 6, 1, Qt::Alignment());
  cfgStopIcon = addRow(window, grid, 7, "StopIcon:", chooseHint);
  grid->addWidget(cfgStopIcon, 7, 1, Qt::Alignment());

  button = new QPushButton(tr("OK"), window);
  grid->addWidget(button, 8, 0, 1, 2, Qt::Alignment());

  refusal = new QLabel(window);
  refusal->setWordWrap(true);
  refusal->setTextInteractionFlags(Qt::TextSelectableByMouse);
  refusal->hide();
  grid->addWidget(refusal, 9, 0, 1, 2, Qt::Alignment());

  window->show();
  setSignals();
}

void myApp::setSignals() {
  auto* filter = new doubleClickFilter(window);
  filter->add(cfgExec, [this](QMouseEvent* e) { chooseExec(e); });
  filter->add(cfgWd, [this](QMouseEvent* e) { chooseWd(e); });
  filter->add(cfgRunIcon, [this](QMouseEvent* e) { chooseRunIcon(e); });
  filter->add(cfgStopIcon, [this](QMouseEvent* e) { chooseStopIcon(e); });
  QObject::connect(button, &QPushButton::clicked, window, [this](bool checked) { onOK(checked); });
}

void myApp::chooseExec(QMouseEvent* /*event*/) {
  QString selected = QStringLiteral("*");
  takeChoice(cfgExec, choose.openFile(window, tr("Choose a Executable"), QStringLiteral("."),
                                      QStringLiteral("*"), &selected, QFileDialog::ReadOnly));
}

void myApp::chooseWd(QMouseEvent* /*event*/) {
  takeChoice(cfgWd, choose.existingDir(window, tr("Choose a Dir"), QStringLiteral("."),
                                       QFileDialog::ShowDirsOnly));
}

void myApp::chooseRunIcon(QMouseEvent* /*event*/) { chooseIcon(cfgRunIcon); }

void myApp::chooseStopIcon(QMouseEvent* /*event*/) { chooseIcon(cfgStopIcon); }

void myApp::chooseIcon(QLineEdit* field) {
  // "*" matches no filter of the list, so the PNG filter stays selected.
  QString selected = QStringLiteral("*");
  takeChoice(field, choose.openFile(
                        window, tr("Choose a PNG Image"),
                        QString::fromStdString(relatePath({"..", "share", "velvane", "icons"})),
                        kIconFilter, &selected, QFileDialog::ReadOnly));
}

Result<void> myApp::makeConfig() {
  return writeController(controllerTexts{
      cfgName->text().toStdString(), cfgExec->text().toStdString(), cfgArgs->text().toStdString(),
      cfgEnvs->text().toStdString(), cfgWd->text().toStdString(), cfgRunIcon->text().toStdString(),
      cfgStopIcon->text().toStdString()});
}

void myApp::onOK(bool /*checked*/) {
  Result<void> written = makeConfig();
  if (written) {
    window->close();
    return;
  }
  // The writer has logged the refusal; show it too, so the user sees why nothing happened.
  refusal->setText(QString::fromStdString(written.error().text));
  refusal->show();
}

}  // namespace velvane
