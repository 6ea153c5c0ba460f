// SPDX-License-Identifier: GPL-2.0-or-later
// The window's icon and class. The build draws the icon (tools/icon) and leaves its 64-pixel
// picture as raw RGB beside the other run-time files, so that the window needs no image decoder.
#pragma once

namespace pc98 {

constexpr int WINDOW_ICON_SIZE = 64;
constexpr const char* WINDOW_ICON_FILE = "window-icon.rgb";  // rows of R, G, B bytes
constexpr int WINDOW_ICON_BYTES = WINDOW_ICON_SIZE * WINDOW_ICON_SIZE * 3;

// The desktop entry's StartupWMClass, and its file name without .desktop.
constexpr const char* WM_CLASS = "koyomi";
constexpr const char* WAYLAND_APP_ID = "io.github.koyomi.Koyomi";

}  // namespace pc98
