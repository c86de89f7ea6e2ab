// The Delvane program: the application object and the framework's entry, inside the crash report.
#include "core/CrashReport.h"
#include "core/Constants.h"
#include "platform/base/ProductName.h"
#include "platform/testing/UiScript.h"
#include "tools/delvane/DelvaneApp.h"

CWexlorApp theApp;

namespace {
const tav::base::ModuleVersion kVersion = {"Tavolen", "Delvane", "Tavolen record editor", {3, 0, 0, 0}, {3, 0, 0, 0}};
}  // namespace

int main(int argc, char** argv)
{
    InstallCrashReport(&kVersion, "ExceptionAttacher - AfxWinMain");
    tav::base::SetProductName(PRODUCT_NAME);
    tav::testing::UseUiScriptFromEnvironment();
    return AfxWinMain(argc, argv);
}
