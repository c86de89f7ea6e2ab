#pragma once
// The one message for a step whose component is not part of this build yet.
#include "platform/base/String.h"

// Shows "<what> is not available yet." (OK button).
void ShowNotAvailable(const CString& what);
