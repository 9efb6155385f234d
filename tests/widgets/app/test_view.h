#pragma once
// A small view for the frame tests, built from template 135, that declares menu and toolbar 128
// like the form window, records the commands it receives and answers update handlers: a check
// mark on the selected form kind, "&Einfügen" enabled only while `pasteEnabled`.

#include <vector>

#include "platform/widgets/command_ui.h"
#include "ui/skin/resize_dlg.h"
#include "ui/skin_settings.h"

class TestView : public ui::CResizeDlg {
 public:
  static constexpr int kFormKindCommands[] = {32784, 32785, 32794, 32799, 32801};

  TestView() {
    templateId_ = 135;
    menuId_ = 128;
    toolbarId_ = 128;
  }

  bool OnInitDialog() override {
    familyColourAtCreation = ui::GetSkinSettings().childDialog.familyColor;
    return ui::CResizeDlg::OnInitDialog();
  }

  bool OnCommand(int id, int code) override {
    received.push_back(id);
    for (int kind = 0; kind < 5; ++kind) {
      if (id == kFormKindCommands[kind]) {
        formKind = kind;
        return true;
      }
    }
    return ui::CResizeDlg::OnCommand(id, code);
  }

  bool OnUpdateCommand(platform::CommandUI& ui) override {
    for (int kind = 0; kind < 5; ++kind) {
      if (ui.id == kFormKindCommands[kind]) {
        ui.Enable(true);
        ui.SetCheck(kind == formKind);
        return true;
      }
    }
    if (ui.id == 32804) {
      ui.Enable(pasteEnabled);
      return true;
    }
    return false;
  }

  void OnViewActivated() override { ++activations; }

  std::vector<int> received;
  int formKind = 0;
  bool pasteEnabled = false;
  int activations = 0;
  platform::ColorRef familyColourAtCreation = 0;
};
