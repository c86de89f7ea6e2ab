#pragma once
// The error of a failing ADO, ADOX or JRO call: the provider's description of what went wrong.
#include <stdexcept>

#include "platform/base/String.h"
#include "platform/data/Variant.h"

class _com_error : public std::runtime_error {
public:
    explicit _com_error(const CString& description, HRESULT hr = E_FAIL, CString sqlState = "HY000")
        : std::runtime_error(description.str()), m_hr(hr), m_sqlState(std::move(sqlState))
    {
    }
    CString Description() const { return what(); }
    CString ErrorMessage() const { return what(); }
    HRESULT Error() const { return m_hr; }
    const CString& SQLState() const { return m_sqlState; }

private:
    HRESULT m_hr;
    CString m_sqlState;
};
