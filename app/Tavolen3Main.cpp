// The Tavolen3 program: the application object and the framework's entry.
#include "app/FitTestApp.h"
#include "platform/testing/UiScript.h"

CFitTestApp theApp;

int main(int argc, char** argv)
{
    tav::testing::UseUiScriptFromEnvironment();
    return AfxWinMain(argc, argv);
}
