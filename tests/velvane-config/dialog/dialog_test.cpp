// The configuration dialog on the offscreen platform: its texts in English and in Chinese, its
// layout and focus order, the choosers on double-click, and "OK" with a refusal and with a
// completed write. The process's locale is zh_CN, from a stand-in `locale` command put first on
// PATH before the catalogue library starts.
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <memory>

#include "gettext/lookup.h"
#include "velvane-config/gui.h"

using velvane::myApp;

namespace {

// One recorded chooser call with its arguments. options is kept as an int, so a case table can
// give a single QFileDialog option and QCOMPARE can compare it as a number.
struct chooserCall {
  QString kind;  // "file" or "dir"
  QString title;
  QString dir;
  QString filter;
  QString selectedFilter;
  int options = 0;
};

// Reads the QLabel in column 0 of the given grid row. A non-grid layout, an empty cell or a
// non-label widget all give "<no label>", so a wrong layout fails the comparison instead of
// dereferencing null.
QString labelAt(QDialog* window, int row) {
  auto* grid = qobject_cast<QGridLayout*>(window->layout());
  auto* item = grid ? grid->itemAtPosition(row, 0) : nullptr;
  auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  return label ? label->text() : QStringLiteral("<no label>");
}

}  // namespace

// Each test builds its own myApp through build(), between init() and cleanup().
class DialogTest : public QObject {
  Q_OBJECT

 private:
  // A new directory for each test, exported as HOME by init(), so anything the dialog writes lands
  // inside it.
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<myApp> app_;
  QList<chooserCall> calls_;
  // What both choosers return. An empty answer leaves the field as it was; a non-empty one
  // replaces its text.
  QString chooserAnswer_;

  // Builds the dialog with stand-in choosers that record their calls and answer chooserAnswer_.
  myApp& build() {
    // Both chooser members are assigned before buildWindow(), so the recording lambdas are in
    // place when the window is built.
    app_ = std::make_unique<myApp>();
    app_->choose.openFile = [this](QWidget* parent, const QString& title, const QString& dir,
                                   const QString& filter, QString* selected,
                                   QFileDialog::Options options) {
      if (parent != app_->window) qWarning("chooser without the window as parent");
      calls_.append({"file", title, dir, filter, selected ? *selected : QString(), int(options)});
      return chooserAnswer_;
    };
    app_->choose.existingDir = [this](QWidget* parent, const QString& title, const QString& dir,
                                      QFileDialog::Options options) {
      if (parent != app_->window) qWarning("chooser without the window as parent");
      calls_.append({"dir", title, dir, QString(), QString(), int(options)});
      return chooserAnswer_;
    };
    app_->buildWindow();
    return *app_;
  }

  // With chinese, the "config" domain is bound to the build's catalogue directory, where the zh_CN
  // catalogue is found. Otherwise it is bound to a directory that does not exist, and each lookup
  // returns its untranslated text.
  static void bindCatalogues(bool chinese) {
    lexivor::BindTextdomain("config", chinese ? VELVANE_LOCALE_BUILD_DIR : "/nonexistent-dir", "");
    lexivor::Textdomain("config");
  }

  // The values given here are accepted by the writer. The name keeps its surrounding spaces, which
  // are trimmed, so the controller lands in config/tools.
  void fillAll(myApp& a) {
    a.cfgName->setText(QStringLiteral("  tools  "));
    a.cfgExec->setText(QStringLiteral("/bin/cat"));
    a.cfgArgs->setText(QStringLiteral("-u -"));
    a.cfgEnvs->setText(QStringLiteral("A=1;B=2"));
    a.cfgWd->setText(QStringLiteral("/tmp"));
    a.cfgRunIcon->setText(QStringLiteral(VELVANE_ICON_DIR "/run.png"));
    a.cfgStopIcon->setText(QStringLiteral(VELVANE_ICON_DIR "/stop.png"));
  }

 private slots:
  // English is bound again, so a Chinese texts row does not carry over into the next test.
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("HOME", home_->path().toUtf8());
    calls_.clear();
    chooserAnswer_.clear();
    bindCatalogues(false);
  }

  void cleanup() {
    if (app_) delete app_->window;
    app_.reset();
  }

  // The locale is zh_CN because main() put a script printing LANG=zh_CN.UTF-8 first on PATH.
  void localeComesFromTheLocaleCommand() {
    QCOMPARE(QString::fromStdString(lexivor::globalDomainManager().locale()),
             QStringLiteral("zh_CN"));
  }

  void texts_data() {
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QStringList>("labels");  // rows 0 to 7
    QTest::addColumn<QStringList>("hints");   // fields of rows 1 to 7
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QStringList>("titles");  // Exec, Wd, RunIcon, StopIcon choosers

    QTest::newRow("English without a catalogue")
        << false
        << QStringList{"Create New Controller Config File.",
                       "ControllerName:",
                       "Exec:",
                       "Args:",
                       "Envs:",
                       "Wd:",
                       "RunIcon:",
                       "StopIcon:"}
        << QStringList{"I will generate Menu item:ControllerName",
                       "DOUBLE Click to show Choose Dialog",
                       "Split arguments with SPACE, example:args1 arg2 ...",
                       "Split enviroment with ';', example:Key1=Value1;Key2=Value2;...",
                       "DOUBLE Click to show Choose Dialog",
                       "DOUBLE Click to show Choose Dialog",
                       "DOUBLE Click to show Choose Dialog"}
        << "OK"
        << QStringList{"Choose a Executable", "Choose a Dir", "Choose a PNG Image",
                       "Choose a PNG Image"};
    QTest::newRow("Chinese from the zh_CN catalogue")
        << true
        << QStringList{"创建新的控制器配置文件。",
                       "控制器名称：",
                       "可执行程序：",
                       "参数：",
                       "环境变量：",
                       "工作目录：",
                       "运行图标：",
                       "停止图标："}
        << QStringList{"将据此生成菜单项:ControllerName",
                       "双击打开选择对话框",
                       "参数之间用空格分隔，例如：args1 arg2 ...",
                       "环境变量之间用“;”分隔，例如：Key1=Value1;Key2=Value2;...",
                       "双击打开选择对话框",
                       "双击打开选择对话框",
                       "双击打开选择对话框"}
        << "确定" << QStringList{"选择可执行文件", "选择目录", "选择 PNG 图片", "选择 PNG 图片"};
  }

  // The catalogue is bound before build(), so the window is created with the row's texts. Each
  // hint is checked as both tooltip and placeholder.
  void texts() {
    QFETCH(bool, chinese);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, hints);
    QFETCH(QString, ok);
    QFETCH(QStringList, titles);
    bindCatalogues(chinese);
    myApp& a = build();

    for (int row = 0; row < labels.size(); ++row) QCOMPARE(labelAt(a.window, row), labels[row]);
    const QList<QLineEdit*> fields{a.cfgName, a.cfgExec,    a.cfgArgs,    a.cfgEnvs,
                                   a.cfgWd,   a.cfgRunIcon, a.cfgStopIcon};
    for (int i = 0; i < fields.size(); ++i) {
      QCOMPARE(fields[i]->toolTip(), hints[i]);
      QCOMPARE(fields[i]->placeholderText(), hints[i]);
    }
    QCOMPARE(a.button->text(), ok);

    chooserAnswer_ = QStringLiteral("/picked");
    for (QLineEdit* f : {a.cfgExec, a.cfgWd, a.cfgRunIcon, a.cfgStopIcon}) {
      // A point 8 pixels from the left, halfway down, lies inside the text area. The calls come in
      // the order Exec, Wd, RunIcon, StopIcon, matching titles.
      QTest::mouseDClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(8, f->height() / 2));
    }
    QCOMPARE(calls_.size(), 4);
    for (int i = 0; i < 4; ++i) QCOMPARE(calls_[i].title, titles[i]);
  }

  // Checks the window and its grid. It is a plain top-level window shown by build(), and the name
  // field is 300 pixels wide. The fields fill column 1 of rows 1 to 7, and the button spans row 8.
  // The refusal label stays hidden.
  void layoutAndFocusOrder() {
    myApp& a = build();
    // The mask drops the hint flags, so only the window type is compared.
    QCOMPARE(a.window->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(a.window->isVisible());
    QCOMPARE(a.cfgName->width(), 300);
    auto* grid = qobject_cast<QGridLayout*>(a.window->layout());
    QVERIFY(grid);
    const QList<QWidget*> column1{a.cfgName, a.cfgExec,    a.cfgArgs,    a.cfgEnvs,
                                  a.cfgWd,   a.cfgRunIcon, a.cfgStopIcon};
    for (int i = 0; i < column1.size(); ++i) {
      QCOMPARE(grid->itemAtPosition(i + 1, 1)->widget(), column1[i]);
    }
    int row, col, rowSpan, colSpan;
    grid->getItemPosition(grid->indexOf(a.button), &row, &col, &rowSpan, &colSpan);
    // Row 8, column 0, one row high and two columns wide.
    QCOMPARE(QList<int>({row, col, rowSpan, colSpan}), QList<int>({8, 0, 1, 2}));
    QVERIFY(!a.refusal->isVisible());

    // Goes once round the focus chain from the name field and keeps only widgets that take Tab
    // focus, so labels drop out.
    QList<QWidget*> order;
    QWidget* w = a.cfgName;
    do {
      if (w->focusPolicy() & Qt::TabFocus) order.append(w);
      w = w->nextInFocusChain();
    } while (w != a.cfgName);
    QCOMPARE(order, (QList<QWidget*>{a.cfgName, a.cfgExec, a.cfgArgs, a.cfgEnvs, a.cfgWd,
                                     a.cfgRunIcon, a.cfgStopIcon, a.button}));
  }

  // A cancelled double-click must leave the typed text alone, and an answered one must replace it.
  // The second call's title, directory, filters and options are then compared.
  void choosers() {
    myApp& a = build();
    // The icon choosers start in share/velvane/icons, one level above the test binary's directory.
    // cleanPath removes the "..".
    const QString icons =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/velvane/icons");
    struct {
      QLineEdit* field;
      chooserCall want;
    } cases[] = {
        {a.cfgExec, {"file", "Choose a Executable", ".", "*", "*", QFileDialog::ReadOnly}},
        {a.cfgWd, {"dir", "Choose a Dir", ".", "", "", QFileDialog::ShowDirsOnly}},
        {a.cfgRunIcon,
         {"file", "Choose a PNG Image", icons, "PNG Files(*.png *.PNG)", "*",
          QFileDialog::ReadOnly}},
        {a.cfgStopIcon,
         {"file", "Choose a PNG Image", icons, "PNG Files(*.png *.PNG)", "*",
          QFileDialog::ReadOnly}},
    };
    for (auto& c : cases) {
      const QPoint at(8, c.field->height() / 2);
      // Cleared per field, so the count of 2 covers just this field's two double-clicks.
      calls_.clear();
      c.field->setText(QStringLiteral("typed text"));

      // Cancelled: the typed text stays, and no word is selected.
      chooserAnswer_.clear();
      QTest::mouseDClick(c.field, Qt::LeftButton, Qt::NoModifier, at);
      QCOMPARE(c.field->text(), QStringLiteral("typed text"));
      // No selection: the double-click went to the chooser, not to Qt's word selection.
      QCOMPARE(c.field->selectedText(), QString());

      chooserAnswer_ = QStringLiteral("/chosen/path");
      QTest::mouseDClick(c.field, Qt::LeftButton, Qt::NoModifier, at);
      QCOMPARE(c.field->text(), QStringLiteral("/chosen/path"));

      QCOMPARE(calls_.size(), 2);
      const chooserCall& got = calls_.last();
      QCOMPARE(got.kind, c.want.kind);
      QCOMPARE(got.title, c.want.title);
      QCOMPARE(got.dir, c.want.dir);
      QCOMPARE(got.filter, c.want.filter);
      QCOMPARE(got.selectedFilter, c.want.selectedFilter);
      QCOMPARE(got.options, c.want.options);
    }

    // The other three fields keep Qt's own double-click: the word under the pointer is selected.
    calls_.clear();
    for (QLineEdit* f : {a.cfgName, a.cfgArgs, a.cfgEnvs}) {
      f->setText(QStringLiteral("alpha beta"));
      QTest::mouseDClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(8, f->height() / 2));
      QCOMPARE(f->selectedText(), QStringLiteral("alpha"));
    }
    QCOMPARE(calls_.size(), 0);
  }

  void returnInNamePressesOK() {
    myApp& a = build();
    QSignalSpy clicked(a.button, &QPushButton::clicked);
    a.window->activateWindow();
    a.cfgName->setFocus();
    QTest::keyClick(a.cfgName, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    // Every field is empty, so the write was refused and the window stays.
    QVERIFY(a.window->isVisible());
    QCOMPARE(a.refusal->text(), QStringLiteral("get zero value."));
  }

  // A blank program refuses the first press, and the fields and window stay. The corrected second
  // press writes the controller and closes the window.
  void refusalThenCompletedOK() {
    myApp& a = build();
    // Without the applications directory, the writer skips the launcher.
    QDir(home_->path()).mkpath(QStringLiteral(".local/share/applications"));
    fillAll(a);
    a.cfgExec->setText(QStringLiteral(" / "));  // blank: refused

    QTest::mouseClick(a.button, Qt::LeftButton);
    QVERIFY(a.window->isVisible());
    QVERIFY(a.refusal->isVisible());
    QCOMPARE(a.refusal->text(), QStringLiteral("get zero value."));
    QCOMPARE(a.cfgName->text(), QStringLiteral("  tools  "));
    QCOMPARE(a.cfgExec->text(), QStringLiteral(" / "));
    QCOMPARE(a.cfgStopIcon->text(), QStringLiteral(VELVANE_ICON_DIR "/stop.png"));
    QVERIFY(!QFile::exists(home_->filePath(QStringLiteral("config/tools/app.json"))));

    // Corrected and pressed again inside the event loop: the controller is written, the last
    // window closes, and the loop ends, as the program does (exit code 99: it did not end).
    a.cfgExec->setText(QStringLiteral("/bin/cat"));
    // A zero timer queues the click, so it runs once exec() has started the loop that the closing
    // window must end.
    QTimer::singleShot(0, a.button, [&a] { QTest::mouseClick(a.button, Qt::LeftButton); });
    QTimer deadline;
    deadline.setSingleShot(true);
    // After ten seconds the loop ends with 99, so a window that never closes fails the comparison
    // with 0.
    connect(&deadline, &QTimer::timeout, qApp, [] { qApp->exit(99); });
    deadline.start(10000);
    // On only for this loop; main() keeps it off elsewhere.
    qApp->setQuitOnLastWindowClosed(true);
    const int loopResult = qApp->exec();
    qApp->setQuitOnLastWindowClosed(false);
    QCOMPARE(loopResult, 0);
    QVERIFY(!a.window->isVisible());

    QFile json(home_->filePath(QStringLiteral("config/tools/app.json")));
    QVERIFY(json.open(QIODevice::ReadOnly));
    QCOMPARE(json.readAll(),
             QByteArray(R"({"Exec":"/bin/cat","Args":"-u -","Envs":"A=1;B=2","Wd":"/tmp"})"));
    QFile icon(home_->filePath(QStringLiteral("config/tools/run.png")));
    QFile source(QStringLiteral(VELVANE_ICON_DIR "/run.png"));
    QVERIFY(icon.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    QCOMPARE(icon.readAll(), source.readAll());
    QVERIFY(
        QFile::exists(home_->filePath(QStringLiteral(".local/share/applications/tools.desktop"))));
  }
};

// Order matters: the alarm, then the script and PATH, then the library, then QApplication.
int main(int argc, char** argv) {
  // A hang (a real modal chooser, say) fails the run instead of stalling it.
  alarm(90);
  // The library detects the locale once, when it starts: put a `locale` that prints zh_CN first on
  // PATH before that.
  QTemporaryDir bin;
  // Prints a zh_CN.UTF-8 LANG line and an empty LC_ALL line. The temporary directory lives until
  // main() returns.
  QFile script(bin.filePath(QStringLiteral("locale")));
  if (!script.open(QIODevice::WriteOnly)) return 1;
  script.write("#!/bin/sh\necho LANG=zh_CN.UTF-8\necho LC_ALL=\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Prepended, so this locale is found before the system's.
  qputenv("PATH", bin.path().toUtf8() + ":" + qgetenv("PATH"));
  lexivor::StartLibrary();

  QApplication app(argc, argv);
  // A window closing in one test must not quit the application.
  app.setQuitOnLastWindowClosed(false);
  DialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "dialog_test.moc"
