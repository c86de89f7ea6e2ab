#pragma once
// Where the drawing layer takes over printing for the window layer: the application's Print Setup
// command and printer defaults, and a view's printing and print preview. The drawing layer installs
// these when it starts; without them there is no printer.
#include <functional>

#include "platform/ui/PrintTypes.h"

class CWinApp;
class CView;
struct CPrintInfo;

namespace tav::ui {

struct PrintHooks {
    // The Print Setup dialog on the application's current printer.
    std::function<void(CWinApp&)> printSetup;
    // The application's printer into the record (the default printer when none is chosen yet).
    std::function<BOOL(CWinApp&, PRINTDLG&)> printerDefaults;
    // A view's print dialog (or, for a preview or a direct print, its printer defaults) and DC.
    std::function<BOOL(CView&, CPrintInfo*)> preparePrinting;
    // A view's whole print job, or its print preview.
    std::function<void(CView&, bool preview)> print;
};

PrintHooks& Printing();

}  // namespace tav::ui
