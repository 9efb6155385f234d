#include "output/output_file.h"

#include "settings/output_file.h"
#include "text/cp1252.h"

namespace output {

bool CheckOutputFile(const std::string& target, const std::vector<std::string>& inputs, std::string& message) {
  if (target.empty()) {
    message = "Der Name der Ausgabedatei fehlt.";
    return false;
  }
  std::string clash;
  int error = 0;
  const settings::OutputStatus status = settings::CheckOutputTarget(target, inputs, &clash, &error);
  if (status == settings::OutputStatus::kOk) return true;
  message = settings::OutputStatusText(status, target, error, clash);
  return false;
}

}  // namespace output
