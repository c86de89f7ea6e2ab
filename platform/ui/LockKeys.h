#pragma once
// The lock keys' state as the display server keeps it (the keyboard's indicator lights).
#include <optional>

namespace tav::ui {
// Whether VK_CAPITAL, VK_NUMLOCK or VK_SCROLL is locked on; nothing when the platform cannot tell
// (only an X11 display keeps the state for its clients, and only for the keys its keyboard map has an
// indicator for; the offscreen platform has no keyboard).
std::optional<bool> SystemLockKeyOn(unsigned vk);
}  // namespace tav::ui
