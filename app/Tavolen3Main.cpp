// The Tavolen3 program: the application object and the framework's entry, inside the crash report.
#include "app/FitTestApp.h"
#include "core/CrashReport.h"
#include "core/Constants.h"
#include "platform/base/ProductName.h"
#include "platform/testing/UiScript.h"

CFitTestApp theApp;

namespace {
const tav::base::ModuleVersion kVersion = {"Tavolen", "Tavolen3", "Tavolen fit-testing program", {3, 0, 0, 0}, {3, 0, 0, 0}};
}  // namespace

int main(int argc, char** argv)
{
    InstallCrashReport(&kVersion, "ExceptionAttacher - AfxWinMain");
    tav::base::SetProductName(PRODUCT_NAME);
    tav::testing::UseUiScriptFromEnvironment();
    return AfxWinMain(argc, argv);
}
