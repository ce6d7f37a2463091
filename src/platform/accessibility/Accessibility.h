#pragma once

namespace evantor {

// Makes the controls read over the desktop's accessibility bus as a screen
// reader needs them: windows as windows, combo boxes under their own names
// with their text as value, lists that say several rows can be selected,
// menus with names and a place in the tree, editors without a description
// that repeats their name. Call before the first window is made; calling
// again does nothing.
void installAccessibility();

} // namespace evantor
