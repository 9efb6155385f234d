#include "output/output_file.h"

#include "settings/folders.h"
#include "settings/output_file.h"
#include "text/cp1252.h"

namespace output {

bool CheckOutputFile(const std::string& target, const std::vector<std::string>& inputs, std::string& message) {
  if (target.empty()) {
    message = "Der Name der Ausgabedatei fehlt.";
    return false;
  }
  // A second name of the address file or the settings (a hard link, a symbolic link) is refused
  // as well, as the inputs are.
  std::vector<std::string> all = inputs;
  all.push_back(GetDataFilePath("formadr.dat"));
  all.push_back(GetDataFilePath("data.ini"));
  std::string clash;
  int error = 0;
  const settings::OutputStatus status = settings::CheckOutputTarget(target, all, &clash, &error);
  if (status == settings::OutputStatus::kOk) return true;
  message = settings::OutputStatusText(status, target, error, clash);
  return false;
}

}  // namespace output
