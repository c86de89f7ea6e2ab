#pragma once
// The main frame's resources: menu, accelerators, title and string table, toolbar images, icon.

// Registers them once; later calls do nothing.
void RegisterMainFrameResources();
