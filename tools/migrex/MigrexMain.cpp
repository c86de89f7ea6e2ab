// The Migrex program: the application object and the framework's entry, inside the crash report.
#include "core/CrashReport.h"
#include "platform/testing/UiScript.h"
#include "tools/migrex/MigrexApp.h"

CMigrexApp theApp;

namespace {
const tav::base::ModuleVersion kVersion = {"Tavolen", "Migrex", "Tavolen database conversion tool", {3, 0, 0, 0}, {3, 0, 0, 0}};
}  // namespace

int main(int argc, char** argv)
{
    InstallCrashReport(&kVersion, "ExceptionAttacher - AfxWinMain");
    tav::testing::UseUiScriptFromEnvironment();
    return AfxWinMain(argc, argv);
}
