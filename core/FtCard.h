#pragma once
// The fit-test card being printed or viewed.
#include "platform/base/String.h"

struct TY_FTCARD {
    // Values, in this order: name, ID, test date, due date, manufacturer, model, style, size, overall
    // fit factor, pass level, pass text ("YES" or "NO"), operator, protocol.
    CString strValue[13];
    int nViewOnly = 0;  // 1 shows the card for layout editing, 0 prints it
    CString strCardText[19];  // the card texts of the report INI
};
