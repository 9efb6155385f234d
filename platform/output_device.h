#pragma once
// Qt's writers (PDF, PNG) on an all-or-nothing output file: their writes go, buffered, through
// the file's checked writes, so a full disk is seen even though the writers ignore write errors.

#include <QIODevice>

#include <vector>

#include "settings/output_file.h"

namespace platform {

class OutputDevice : public QIODevice {
 public:
  explicit OutputDevice(settings::OutputFile& file);
  ~OutputDevice() override;
  bool isSequential() const override { return true; }
  // Writes what is buffered; false when any write failed.
  bool FlushAll();

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  settings::OutputFile& file_;
  std::vector<char> buffer_;
};

}  // namespace platform
