// A UI script as TAVOLEN_UI_SCRIPT names it: parsed into a driver's expectations (left unused, which
// the driver only records), or refused with a reason.
#include <cstdint>
#include <string>

#include "platform/testing/UiDriver.h"
#include "platform/testing/UiScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tav::testing::UiDriver driver;
    std::string error;
    tav::testing::LoadUiScript(std::string(reinterpret_cast<const char*>(data), size), driver, error);
    return 0;
}
