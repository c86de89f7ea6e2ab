// The Delvane program: the application object and the framework's entry.
#include "core/Constants.h"
#include "platform/base/ProductName.h"
#include "platform/testing/UiScript.h"
#include "tools/delvane/DelvaneApp.h"

CWexlorApp theApp;

int main(int argc, char** argv)
{
    tav::base::SetProductName(PRODUCT_NAME);
    tav::testing::UseUiScriptFromEnvironment();
    return AfxWinMain(argc, argv);
}
