/*
 * Setter and getter share one function-local string, so a returned reference shows later names.
 */
#include "platform/base/ProductName.h"

namespace tav::base {
namespace {
std::string& Name()
{
    static std::string name;
    return name;
}
}  // namespace

void SetProductName(const std::string& name) { Name() = name; }

const std::string& ProductName() { return Name(); }
}  // namespace tav::base
