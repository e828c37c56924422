#pragma once
// The skinned layer's process-wide objects: made before the first window,
// destroyed by the exit cleanup (the end of main's scope).
#include "skin/skin_host.h"
#include "skin/skin_menu.h"
#include "skin/skin_push_button.h"

namespace marvolt {

struct ProgramObjects {
  skin::SkinMenu SectionMenu;
  skin::SkinHost SkinHost;
  skin::SkinPushButton* SearchButton = nullptr;  // owned by the host's window
  skin::SkinMenu ItemMenu;
  skin::SkinMenu AboutSubmenu;
  skin::SkinMenu CommandMenu;
};

}  // namespace marvolt
