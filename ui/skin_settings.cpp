/*
 * Holds the single SkinSettings object, created on first use.
 */
#include "ui/skin_settings.h"

namespace ui {

SkinSettings& GetSkinSettings() {
  static SkinSettings settings;
  return settings;
}

}  // namespace ui
