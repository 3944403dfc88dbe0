#include "velvane-qt/bridge.h"

#include <vector>

namespace velvane {
namespace {

// The handler lists live in a child object, so the bridge itself has no data of its own and its
// meta-object lists nothing but the two signals.
class bridgeHandlers : public QObject {
 public:
  using QObject::QObject;
  std::vector<std::function<void()>> run;
  std::vector<std::function<void()>> stop;
};

const char* const kHandlersName = "velvane-bridge-handlers";

bridgeHandlers* HandlersOf(QtBridge* bridge, bool create) {
  for (QObject* child : bridge->children()) {
    if (child->objectName() == QLatin1String(kHandlersName)) {
      return static_cast<bridgeHandlers*>(child);
    }
  }
  if (!create) return nullptr;
  auto* handlers = new bridgeHandlers(bridge);
  handlers->setObjectName(QLatin1String(kHandlersName));
  return handlers;
}

void RunAll(const std::vector<std::function<void()>>& handlers) {
  // Indexed, so a handler that adds another does not invalidate the walk.
  for (size_t i = 0; i < handlers.size(); ++i) handlers[i]();
}

}  // namespace
}  // namespace velvane

void QtBridgea35b5a::Signal_UpdateRun() {
  if (auto* handlers = velvane::HandlersOf(this, false)) velvane::RunAll(handlers->run);
}

void QtBridgea35b5a::Signal_UpdateStop() {
  if (auto* handlers = velvane::HandlersOf(this, false)) velvane::RunAll(handlers->stop);
}

namespace velvane {

QtBridge* NewQtBridge(QObject* parent) { return new QtBridge(parent); }

void ConnectUpdateRun(QtBridge* bridge, std::function<void()> handler) {
  if (!bridge) return;
  auto* handlers = HandlersOf(bridge, true);
  if (handlers->run.empty()) {
    QObject::connect(
        bridge, &QtBridge::updateRun, bridge, [bridge] { bridge->Signal_UpdateRun(); },
        Qt::AutoConnection);
  }
  handlers->run.push_back(std::move(handler));
}

void ConnectUpdateStop(QtBridge* bridge, std::function<void()> handler) {
  if (!bridge) return;
  auto* handlers = HandlersOf(bridge, true);
  if (handlers->stop.empty()) {
    QObject::connect(
        bridge, &QtBridge::updateStop, bridge, [bridge] { bridge->Signal_UpdateStop(); },
        Qt::AutoConnection);
  }
  handlers->stop.push_back(std::move(handler));
}

void UpdateRun(QtBridge* bridge) {
  if (bridge) emit bridge->updateRun();
}

void UpdateStop(QtBridge* bridge) {
  if (bridge) emit bridge->updateStop();
}

}  // namespace velvane
