#include "res/toolbars.h"

namespace res {
namespace {

// Toolbar 128 of the form window: sender, the five form kinds, search, journal, print, about.
constexpr int kMainToolbarItems[] = {32776, 0, 32784, 32785, 32794, 32799, 32801, 0, 32787, 32811, 32774, 0, 57664};

constexpr ToolbarTemplate kToolbars[] = {
    {128, kIdbMainToolbar, 22, 20, kMainToolbarItems},
};

}  // namespace

const ToolbarTemplate* FindToolbar(int id) {
  for (const ToolbarTemplate& t : kToolbars) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

}  // namespace res
