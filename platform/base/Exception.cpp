/*
 * Copies an exception's message, cut to leave room for the terminator; without a buffer it still
 * answers whether there is a message.
 */
#include "platform/base/Exception.h"

#include <algorithm>
#include <cstring>

BOOL CException::GetErrorMessage(LPTSTR error, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    const CString text = Message();
    if (error && maxChars > 0) {
        const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), maxChars - 1);
        std::memcpy(error, text.c_str(), n);
        error[n] = '\0';
    }
    return !text.IsEmpty();
}
