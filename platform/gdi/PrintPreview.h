#pragma once
// Drawing-layer internals: a view's print job and print preview, and the printing hooks of the
// window layer (installed with the drawing layer's other hooks).
#include "platform/gdi/DC.h"

class CView;
struct CPrintInfo;

namespace tav::gdi {

// Makes a preview DC draw one printer page: logical units as on the printer DC, scaled to the
// viewport (pixels of the printable area on the screen).
void Prescale(CDC& dc, CDC& printer, SIZE viewport);
// Draws one page of the view as the preview shows it, on a DC prescaled for the printer.
void DrawPreviewPage(CView& view, CPrintInfo& info, CDC& dc, UINT page);
// The print job of a view: prepare, begin, every page of every copy, end.
void RunPrintJob(CView& view);
// The view's pages in a preview window; printing from it runs the print job afterwards.
void RunPrintPreview(CView& view);

void InstallPrintHooks();

}  // namespace tav::gdi
