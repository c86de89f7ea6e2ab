#pragma once
// The name a program gives the platform for what the platform writes in the program's name: the
// author of the workbooks the engine exports (which marks the workbooks it may add a sheet to) and
// the start of its temporary folders' names. Empty until the program sets it.
#include <string>

namespace tav::base {
void SetProductName(const std::string& name);
const std::string& ProductName();
}  // namespace tav::base
