#pragma once

namespace kestrune::ui {

// The program's one window: borderless, its whole client area drawn from the interface's pages,
// which are made for this size.
inline constexpr int kMainWindowWidth = 900;
inline constexpr int kMainWindowHeight = 623;

}  // namespace kestrune::ui
