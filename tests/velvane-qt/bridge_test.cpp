/*
 * Checks the QtBridge meta-object and its signal plumbing under QtTest. The class must declare
 * exactly two signals and nothing else of its own. Handlers attached through ConnectUpdateRun and
 * ConnectUpdateStop must run on the application's thread, even when UpdateRun or UpdateStop is
 * called from another thread. Every free function must accept a null bridge without effect. Each
 * test makes its own bridge with NewQtBridge and deletes it at the end.
 */
#include "velvane-qt/bridge.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QThread>
#include <QtTest>
#include <string>
#include <thread>
#include <vector>

namespace velvane {
namespace {}  // namespace

class bridgeTest : public QObject {
  Q_OBJECT

 private slots:
  void metaObjectHasTheNameAndOnlyTheTwoSignals() {
    const QMetaObject& meta = QtBridge::staticMetaObject;
    QCOMPARE(meta.className(), "QtBridgea35b5a");
    QCOMPARE(meta.superClass(), &QObject::staticMetaObject);
    // methodCount includes the methods inherited from QObject; subtracting methodOffset leaves
    // only the two that QtBridge declares itself.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 2);
    const QMetaMethod run = meta.method(meta.methodOffset());
    const QMetaMethod stop = meta.method(meta.methodOffset() + 1);
    QCOMPARE(run.methodSignature(), QByteArray("updateRun()"));
    QCOMPARE(stop.methodSignature(), QByteArray("updateStop()"));
    QCOMPARE(run.methodType(), QMetaMethod::Signal);
    QCOMPARE(stop.methodType(), QMetaMethod::Signal);
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 0);
    QCOMPARE(meta.enumeratorCount() - meta.enumeratorOffset(), 0);
    QCOMPARE(meta.classInfoCount() - meta.classInfoOffset(), 0);
    QCOMPARE(meta.constructorCount(), 0);
    QtBridge* bridge = NewQtBridge();
    QVERIFY(bridge->inherits("QtBridgea35b5a"));
    QVERIFY(bridge->qt_metacast("QtBridgea35b5a") == bridge);
    delete bridge;
  }

  void deliversOnTheInterfaceThreadOnceEachInEmissionOrder() {
    QtBridge* bridge = NewQtBridge();
    std::vector<std::string> calls;
    bool allOnInterfaceThread = true;
    // record returns a handler that logs its label and clears allOnInterfaceThread if it runs on
    // any thread other than the application's.
    auto record = [&](const char* what) {
      return [&, what] {
        calls.emplace_back(what);
        allOnInterfaceThread = allOnInterfaceThread && QThread::currentThread() == thread();
      };
    };
    ConnectUpdateRun(bridge, record("run-1"));
    ConnectUpdateStop(bridge, record("stop"));
    ConnectUpdateRun(bridge, record("run-2"));

    // Emitted and finished before the interface thread looks at its queue: the emissions wait
    // there and are delivered once it runs.
    std::thread waiter([bridge] {
      UpdateRun(bridge);
      UpdateStop(bridge);
      UpdateStop(bridge);
      UpdateRun(bridge);
    });
    waiter.join();
    // The worker has finished emitting, yet nothing has run: delivery waits for this thread's
    // event loop, which QTRY_COMPARE spins until the count reaches six.
    QVERIFY(calls.empty());
    QTRY_COMPARE(calls.size(), size_t{6});
    // Nothing is delivered twice.
    QCoreApplication::processEvents();
    // Each emission calls every handler of its signal in connection order: two calls per run and
    // one per stop, so 2+1+1+2 = 6.
    const std::vector<std::string> expected{"run-1", "run-2", "stop", "stop", "run-1", "run-2"};
    QCOMPARE(calls, expected);
    QVERIFY(allOnInterfaceThread);
    delete bridge;
  }

  void aSignalWithoutHandlersAndAnEmptyReferenceDoNothing() {
    QtBridge* bridge = NewQtBridge();
    int runs = 0;
    ConnectUpdateRun(bridge, [&] { ++runs; });
    UpdateStop(bridge);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
    delete bridge;

    // With a null bridge, connecting and emitting must neither crash nor ever call the handler.
    QtBridge* none = nullptr;
    ConnectUpdateRun(none, [&] { ++runs; });
    UpdateRun(none);
    UpdateStop(none);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
  }

 private:
  QThread* thread() const { return QCoreApplication::instance()->thread(); }
};

}  // namespace velvane

QTEST_GUILESS_MAIN(velvane::bridgeTest)
#include "bridge_test.moc"
