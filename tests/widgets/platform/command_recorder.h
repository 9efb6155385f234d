#pragma once
// A parent window that records the command events its children send or post to it.

#include <QWidget>
#include <vector>

#include "platform/widgets/command_event.h"

struct RecordedCommand {
  int id;
  int code;
  bool fromControl;
};

class CommandRecorder : public QWidget {
 public:
  std::vector<RecordedCommand> commands;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == platform::CommandEvent::Type()) {
      auto* c = static_cast<platform::CommandEvent*>(e);
      commands.push_back({c->Id(), c->Code(), c->Control() != nullptr});
      return true;
    }
    return QWidget::event(e);
  }
};
