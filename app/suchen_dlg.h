#pragma once
// Asks for the term of an address search (template 136).

#include <string>

#include "ui/skin/bg_dlg.h"

class QWidget;

namespace app {

class CSuchenDlg : public ui::CBgDlg {
 public:
  static constexpr int kTemplateId = 136;
  static constexpr int kTermEditId = 1027;
  static constexpr int kTermLimit = 39;

  explicit CSuchenDlg(QWidget* parent = nullptr);

  void DoDataExchange(platform::DataExchange& dx) override;

  std::string term;  // code page 1252, as typed
};

}  // namespace app
