#pragma once
// Commands and control notifications travel to a window as events of one type, so that a
// dialog handles a posted command and a button notification in the same place.

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

class QObject;

namespace platform {

// Notification codes of a command event (0 is also the code of a menu or posted command).
namespace notify {
inline constexpr int kClicked = 0;
inline constexpr int kDoubleClicked = 5;
}  // namespace notify

class CommandEvent : public QEvent {
 public:
  // control is null for a menu command or a command posted without a control.
  CommandEvent(int id, int code, QObject* control) : QEvent(Type()), id_(id), code_(code), control_(control) {}

  static QEvent::Type Type() {
    static const int type = QEvent::registerEventType();
    return static_cast<QEvent::Type>(type);
  }

  int Id() const { return id_; }
  int Code() const { return code_; }
  QObject* Control() const { return control_; }

 private:
  int id_;
  int code_;
  QPointer<QObject> control_;
};

// Queued: the receiver sees the command after the current event has been processed.
inline void PostCommand(QObject* receiver, int id, int code = 0, QObject* control = nullptr) {
  if (receiver) QCoreApplication::postEvent(receiver, new CommandEvent(id, code, control));
}

// Immediate, like a control notifying its parent.
inline void SendCommand(QObject* receiver, int id, int code, QObject* control) {
  if (!receiver) return;
  CommandEvent event(id, code, control);
  QCoreApplication::sendEvent(receiver, &event);
}

}  // namespace platform
