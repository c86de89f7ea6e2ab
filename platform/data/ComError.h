#pragma once
// The error of a failing ADO, ADOX or JRO call: the provider's description of what went wrong.
#include <stdexcept>

#include "platform/base/String.h"

class _com_error : public std::runtime_error {
public:
    explicit _com_error(const CString& description) : std::runtime_error(description.str()) {}
    CString Description() const { return what(); }
};
