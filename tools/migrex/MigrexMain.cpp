// The Migrex program: the application object and the framework's entry.
#include "platform/testing/UiScript.h"
#include "tools/migrex/MigrexApp.h"

CMigrexApp theApp;

int main(int argc, char** argv)
{
    tav::testing::UseUiScriptFromEnvironment();
    return AfxWinMain(argc, argv);
}
