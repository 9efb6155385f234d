#include "output/output_file.h"

#include "settings/folders.h"
#include "settings/output_file.h"
#include "text/cp1252.h"

namespace output {

std::vector<std::string> ProgramDataFiles() { return {GetDataFilePath("formadr.dat"), GetDataFilePath("data.ini")}; }

bool CheckOutputFile(const std::string& target, const std::vector<std::string>& inputs, std::string& message) {
  if (target.empty()) {
    message = "Der Name der Ausgabedatei fehlt.";
    return false;
  }
  std::vector<std::string> all = inputs;
  for (std::string& f : ProgramDataFiles()) all.push_back(std::move(f));
  std::string clash;
  const settings::OutputStatus status = settings::CheckOutputTarget(target, all, &clash);
  if (status == settings::OutputStatus::kOk) return true;
  message = settings::OutputStatusText(status, target, 0, clash);
  return false;
}

}  // namespace output
