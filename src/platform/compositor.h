#pragma once
// Whether a compositing manager runs, so per-pixel alpha reaches the screen.

namespace marvolt::platform {

// True when the X11 selection _NET_WM_CM_S0 has an owner. False without an
// X11 connection (offscreen, Wayland).
bool CompositorRunning();

}  // namespace marvolt::platform
