#pragma once
// The bridge object: the waiter task emits its two signals, and Qt delivers them to the
// interface thread, where the tray, tooltip, menu and state flag change.
#include <QObject>
#include <functional>

// Declared outside any namespace: its meta-object reports the bare class name "QtBridgea35b5a".
class QtBridgea35b5a : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The relays: run every handler connected to the signal, earliest first.
  void Signal_UpdateRun();
  void Signal_UpdateStop();

 signals:
  void updateRun();
  void updateStop();
};

namespace velvane {

using QtBridge = QtBridgea35b5a;

// Creates a bridge, a child of parent when one is given.
QtBridge* NewQtBridge(QObject* parent = nullptr);

// Adds a handler to a signal. The first handler of a signal connects it, once, to the object's
// relay with an automatic connection (sender and receiver the bridge itself), so emissions from
// another thread are queued to the bridge's thread; later handlers join the same connection.
// A null bridge does nothing.
void ConnectUpdateRun(QtBridge* bridge, std::function<void()> handler);
void ConnectUpdateStop(QtBridge* bridge, std::function<void()> handler);

// Emit the signals; from another thread they return as soon as the call is queued. A null bridge
// does nothing.
void UpdateRun(QtBridge* bridge);
void UpdateStop(QtBridge* bridge);

}  // namespace velvane
