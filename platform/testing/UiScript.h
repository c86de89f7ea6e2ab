#pragma once
// UI scripts: the driver's expectations written as text (format in README.md, "UI scripts").
#include <string>

#include "platform/testing/UiDriver.h"

namespace tav::testing {

// Adds the script's expectations to the driver. Returns false and sets error ("line N: ...") when
// the script is malformed; nothing is added then.
bool LoadUiScript(const std::string& text, UiDriver& driver, std::string& error);

// When the environment names a script file (tav::env::kUiScript), runs the program under that script: anything unexpected is
// written to stderr and ends the process with status 3, and so does a line of the script that the run
// never used (unless it begins with "optional"); a script that cannot be read or parsed
// ends it with status 2 before anything is shown. Without the variable it does nothing.
void UseUiScriptFromEnvironment();

}  // namespace tav::testing
