// The Delvane program: the application object and the framework's entry.
#include "platform/testing/UiScript.h"
#include "tools/delvane/DelvaneApp.h"

CWexlorApp theApp;

int main(int argc, char** argv)
{
    tav::testing::UseUiScriptFromEnvironment();
    return AfxWinMain(argc, argv);
}
