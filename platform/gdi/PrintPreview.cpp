/*
 * Runs a view's print job and its print preview, and connects both to the user interface through
 * the print hooks. Each run creates a CPrintInfo, lets the view prepare it until it holds a
 * printer DC, and calls the view's begin, page and end functions in that order. A job draws its
 * pages on the printer DC; the preview scales the same drawing onto a widget while still answering
 * with the printer's capabilities. The printer last chosen is kept in the application object, so
 * successive jobs and previews start from it.
 */
#include "platform/gdi/PrintPreview.h"

#include <QPainter>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "platform/gdi/PainterBackend.h"
#include "platform/gdi/PrintInfo.h"
#include "platform/gdi/RecordingBackend.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintHooks.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

// --- CPrintInfo -------------------------------------------------------------------------------------

CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    SetMinPage(1);
    // 0xFFFF means that the last page is not known; LastPage and RunPrintJob test for this value.
    // A view that knows its page count replaces it with SetMaxPage.
    SetMaxPage(0xFFFF);
}

CPrintInfo::~CPrintInfo() = default;

UINT CPrintInfo::GetFromPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage(); }
UINT CPrintInfo::GetToPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage(); }

namespace tav::gdi {
namespace {
// The template and controls of the preview window, with the numbers the framework gives them.
constexpr UINT IDD_PREVIEW = 30721;
constexpr UINT ID_PREVIEW_CLOSE = 0xE300;
constexpr UINT ID_PREVIEW_NUMPAGE = 0xE301;
constexpr UINT ID_PREVIEW_NEXT = 0xE302;
constexpr UINT ID_PREVIEW_PREV = 0xE303;
constexpr UINT ID_PREVIEW_PRINT = 0xE304;
constexpr UINT ID_PREVIEW_ZOOMIN = 0xE305;
constexpr UINT ID_PREVIEW_ZOOMOUT = 0xE306;
constexpr int kZoomLevels = 3;  // the whole page, twice and four times as large

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    IDD_PREVIEW,
    "Print Preview",
    480,
    380,
    DialogFont{},
    {
        {DlgCtl::PushButton, ID_PREVIEW_PRINT, "&Print...", {4, 4, 44, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, ID_PREVIEW_NEXT, "&Next Page", {52, 4, 44, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, ID_PREVIEW_PREV, "Pre&v Page", {100, 4, 44, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, ID_PREVIEW_ZOOMIN, "Zoom &In", {148, 4, 44, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, ID_PREVIEW_ZOOMOUT, "Zoom &Out", {196, 4, 44, 14}, WS_TABSTOP},
        {DlgCtl::DefPushButton, ID_PREVIEW_CLOSE, "&Close", {244, 4, 44, 14}, WS_TABSTOP},
        {DlgCtl::LText, ID_PREVIEW_NUMPAGE, "", {296, 7, 100, 8}},
    },
    WS_CAPTION | WS_SYSMENU,
});

// The capabilities copied into the layout DC. One missing here is not passed on from the printer.
const int kCapsIndices[] = {HORZRES,    VERTRES,       HORZSIZE,       VERTSIZE,        LOGPIXELSX,      LOGPIXELSY,
                            BITSPIXEL,  PLANES,        PHYSICALWIDTH,  PHYSICALHEIGHT,  PHYSICALOFFSETX, PHYSICALOFFSETY};

// A preview draws on the screen but answers as the printer and says it prints.
class PreviewBackend : public PainterBackend {
public:
    using PainterBackend::PainterBackend;
    bool IsPrinting() const override { return true; }
};

// The DC the view lays its pages out on in a preview: it draws nothing.
std::unique_ptr<CDC> MakeLayoutDC(CDC& printer)
{
    auto backend = std::make_unique<RecordingBackend>(false);
    // The answers are copied now, so the recording backend does not need to ask the printer later.
    for (int index : kCapsIndices)
        backend->m_caps[index] = printer.GetDeviceCaps(index);
    backend->m_bPrinting = true;
    auto dc = std::make_unique<CDC>(std::move(backend));
    // Window and viewport have the same size here, so layout is measured in unscaled printer
    // pixels.
    Prescale(*dc, printer, SIZE{printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES)});
    return dc;
}

// The document's title if it has one, then the application's name, and as a last resort a fixed
// word.
CString DocumentName(CView& view)
{
    CDocument* document = view.GetDocument();
    if (document && !document->GetTitle().IsEmpty())
        return document->GetTitle();
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? CString(app->m_pszAppName) : CString("Document");
}

// Pages first to last; with no known last page, until the view says it is done.
UINT LastPage(const CPrintInfo& info) { return info.GetToPage() == 0xFFFF ? 1 : info.GetToPage(); }

// The preview window. Its state is the page number and the zoom level: the buttons change one of
// them and call ShowPage, which resizes the page widget and asks for a repaint, and paintEvent
// then has the view draw that page.
class CPreviewDlg : public CDialog {
public:
    CPreviewDlg(CView& view, CPrintInfo& info, CDC& printer) : CDialog(IDD_PREVIEW), m_view(view), m_info(info), m_printer(printer)
    {
        (void)g_registered;
    }
    // Read by RunPrintPreview after the dialog has closed, so that printing does not start while
    // the preview is still open.
    bool m_bPrint = false;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_pScroll = new QScrollArea(m_hWnd);
        const QRect buttons = GetDlgItem(ID_PREVIEW_CLOSE)->m_hWnd->geometry();
        // The scroll area begins 6 pixels below the buttons and takes the rest of the window: with
        // buttons ending at 30 and a height of 600 it starts at 36 and is 564 high.
        m_pScroll->setGeometry(0, buttons.bottom() + 6, m_hWnd->width(), m_hWnd->height() - buttons.bottom() - 6);
        m_pScroll->setAlignment(Qt::AlignCenter);
        m_pScroll->setBackgroundRole(QPalette::Dark);
        m_pPage = new PageWidget(*this);
        // The scroll area takes ownership of the page and is itself a child of the dialog's
        // window, so neither pointer is deleted by hand.
        m_pScroll->setWidget(m_pPage);
        m_pScroll->show();
        // Must come last: it measures the scroll area and resizes the page widget, so both have to
        // exist.
        ShowPage();
        return TRUE;
    }
    void OnCancel() override { EndDialog(IDCANCEL); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The high word holds the notification and the low word the control's number; anything but
        // a click goes to the base class.
        if ((wParam >> 16) != BN_CLICKED)
            return CDialog::OnCommand(wParam, lParam);
        switch (static_cast<UINT>(wParam & 0xFFFF)) {
        case ID_PREVIEW_CLOSE: EndDialog(IDCANCEL); return TRUE;
        case ID_PREVIEW_PRINT: m_bPrint = true; EndDialog(IDOK); return TRUE;
        case ID_PREVIEW_NEXT: Go(m_nPage + 1); return TRUE;
        // From page 1 this asks for page 0, which Go refuses when the first page is 1.
        case ID_PREVIEW_PREV: Go(m_nPage - 1); return TRUE;
        case ID_PREVIEW_ZOOMIN: m_nZoom = std::min(m_nZoom + 1, kZoomLevels - 1); ShowPage(); return TRUE;
        case ID_PREVIEW_ZOOMOUT: m_nZoom = std::max(m_nZoom - 1, 0); ShowPage(); return TRUE;
        default: return CDialog::OnCommand(wParam, lParam);
        }
    }

private:
    class PageWidget : public QWidget {
    public:
        explicit PageWidget(CPreviewDlg& owner) : m_owner(owner) {}

    protected:
        void paintEvent(QPaintEvent*) override
        {
            // Declared before the DC, whose backend borrows it: locals are destroyed in reverse
            // order, so the DC goes while the painter still exists.
            QPainter painter(this);
            painter.fillRect(rect(), Qt::white);
            CDC& printer = m_owner.m_printer;
            const double scale = m_owner.Scale();
            auto caps = [&printer](int index) { return printer.GetDeviceCaps(index); };
            CDC dc(std::make_unique<PreviewBackend>(&painter, caps));
            // The view keeps drawing in printer pixels and the viewport shrinks them. With 4000
            // pixels across and a scale of 0.2 the viewport is 800 wide, so x 4000 lands at 800.
            Prescale(dc, printer,
                     SIZE{static_cast<LONG>(printer.GetDeviceCaps(HORZRES) * scale),
                          static_cast<LONG>(printer.GetDeviceCaps(VERTRES) * scale)});
            // The widget shows the whole sheet, but printing starts inside its unprintable margin.
            // An offset of 100 printer pixels at scale 0.2 moves the origin by 20.
            dc.SetViewportOrg(static_cast<int>(printer.GetDeviceCaps(PHYSICALOFFSETX) * scale),
                              static_cast<int>(printer.GetDeviceCaps(PHYSICALOFFSETY) * scale));
            DrawPreviewPage(m_owner.m_view, m_owner.m_info, dc, m_owner.m_nPage);
        }

    private:
        CPreviewDlg& m_owner;
    };

    // Screen pixels per printer pixel: the whole page fits the window at the first zoom level.
    double Scale() const
    {
        // The frame's inside: the viewport has its size only once the dialog is shown.
        const QSize area = m_pScroll->contentsRect().size() - QSize(16, 16);
        // The smaller ratio lets both sides fit: an area of 600 by 600 and a sheet of 5000 by 6000
        // give 0.12 and 0.1, so 0.1 is used.
        const double fit = std::min(area.width() / static_cast<double>(m_printer.GetDeviceCaps(PHYSICALWIDTH)),
                                    area.height() / static_cast<double>(m_printer.GetDeviceCaps(PHYSICALHEIGHT)));
        // Each level doubles the size: a fit of 0.1 becomes 0.2 at level 1 and 0.4 at level 2.
        return fit * (1 << m_nZoom);
    }

    void Go(UINT page)
    {
        if (page < m_info.GetFromPage() || page > LastPage(m_info))
            return;
        m_nPage = page;
        ShowPage();
    }

    void ShowPage()
    {
        const double scale = Scale();
        m_pPage->setFixedSize(static_cast<int>(m_printer.GetDeviceCaps(PHYSICALWIDTH) * scale),
                              static_cast<int>(m_printer.GetDeviceCaps(PHYSICALHEIGHT) * scale));
        // Needed when only the page number changed: the size is then the same and would cause no
        // repaint.
        m_pPage->update();
        CString pageText;
        pageText.Format("Page %u of %u", m_nPage, LastPage(m_info));
        SetDlgItemText(ID_PREVIEW_NUMPAGE, pageText);
        GetDlgItem(ID_PREVIEW_NEXT)->EnableWindow(m_nPage < LastPage(m_info));
        GetDlgItem(ID_PREVIEW_PREV)->EnableWindow(m_nPage > m_info.GetFromPage());
        GetDlgItem(ID_PREVIEW_ZOOMIN)->EnableWindow(m_nZoom < kZoomLevels - 1);
        GetDlgItem(ID_PREVIEW_ZOOMOUT)->EnableWindow(m_nZoom > 0);
    }

    CView& m_view;
    CPrintInfo& m_info;
    CDC& m_printer;
    QScrollArea* m_pScroll = nullptr;
    PageWidget* m_pPage = nullptr;
    UINT m_nPage = 1;
    int m_nZoom = 0;
};

BOOL PrinterDefaults(CWinApp& app, PRINTDLG& pd)
{
    // The application's printer is looked up on first use and then reused. On failure neither the
    // application nor pd is changed.
    if (!app.m_hDevNames) {
        CPrintDialog defaults(FALSE);
        if (!defaults.GetDefaults())
            return FALSE;
        app.m_hDevMode = defaults.m_pd.hDevMode;
        app.m_hDevNames = defaults.m_pd.hDevNames;
    }
    pd.hDevMode = app.m_hDevMode;
    pd.hDevNames = app.m_hDevNames;
    return TRUE;
}

// The print dialog on the application's printer; OK makes the choice the application's printer.
INT_PTR DoPrintDialog(CWinApp& app, CPrintDialog& dialog)
{
    // The result can be ignored: with no printers, DoModal shows the message itself and returns
    // IDCANCEL.
    PrinterDefaults(app, dialog.m_pd);
    const INT_PTR result = dialog.DoModal();
    // After Cancel the application keeps the printer it had.
    if (result == IDOK) {
        app.m_hDevMode = dialog.m_pd.hDevMode;
        app.m_hDevNames = dialog.m_pd.hDevNames;
    }
    return result;
}

void PrintSetup(CWinApp& app)
{
    CPrintDialog dialog(TRUE);
    DoPrintDialog(app, dialog);
}

BOOL PreparePrinting(CView& view, CPrintInfo* pInfo)
{
    CWinApp* app = AfxGetApp();
    if (!app || !pInfo)
        return FALSE;
    CPrintDialog& dialog = *pInfo->m_pPD;
    dialog.m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
    dialog.m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        // Previews and direct printing skip the dialog when a printer is known. The dialog is the
        // fallback if none can be determined.
        if (!PrinterDefaults(*app, dialog.m_pd) && DoPrintDialog(*app, dialog) != IDOK)
            return FALSE;
    } else if (DoPrintDialog(*app, dialog) != IDOK) {
        return FALSE;
    }
    // A DC already in the dialog is reused; otherwise one is opened, and a failure there makes the
    // whole preparation fail.
    return dialog.m_pd.hDC || dialog.CreatePrinterDC();
}
}  // namespace

void Prescale(CDC& dc, CDC& printer, SIZE viewport)
{
    // The mode comes first because the extents take effect only in a mode that lets them be set.
    // The viewport is at least 1 by 1, so a tiny window cannot produce a zero scale.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES));
    dc.SetViewportExt(std::max<LONG>(1, viewport.cx), std::max<LONG>(1, viewport.cy));
}

void DrawPreviewPage(CView& view, CPrintInfo& info, CDC& dc, UINT page)
{
    // The page number is set before OnPrepareDC, so the view can prepare the DC for that page.
    info.m_nCurPage = page;
    info.m_bContinuePrinting = TRUE;
    view.OnPrepareDC(&dc, &info);
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    // Saved after OnPrepareDC, so what OnPrint changes is undone while the view's preparation
    // stays.
    const int saved = dc.SaveDC();
    view.OnPrint(&dc, &info);
    dc.RestoreDC(saved);
}

void RunPrintJob(CView& view)
{
    CPrintInfo info;
    if (!view.OnPreparePrinting(&info) || !info.m_pPD->m_pd.hDC)
        return;
    CDC& dc = *info.m_pPD->m_pd.hDC;
    view.OnBeginPrinting(&dc, &info);
    const CString docName = DocumentName(view);
    if (dc.StartDoc(docName) <= 0) {
        // OnBeginPrinting has already run, so its counterpart is called even though no page was
        // printed.
        view.OnEndPrinting(&dc, &info);
        return;
    }
    bool failed = false;
    const int copies = std::max(1, info.m_pPD->GetCopies());
    for (int copy = 0; copy < copies && !failed; ++copy) {
        info.m_bContinuePrinting = TRUE;
        // The end is read again for each page, so a view that sets the last page on the way
        // shortens the loop. The counter is wider than the WORD limit and can pass 0xFFFF to end
        // the loop instead of wrapping.
        for (UINT page = info.GetFromPage(); page <= info.GetToPage() && !failed; ++page) {
            info.m_nCurPage = page;
            // With a known last page printing goes on by itself. With an unknown one only page 1
            // does: before page 2 the flag is FALSE, and the view must set it to TRUE in
            // OnPrepareDC or the loop ends.
            info.m_bContinuePrinting = info.GetMaxPage() != 0xFFFF || page == 1;
            view.OnPrepareDC(&dc, &info);
            if (!info.m_bContinuePrinting)
                break;
            if (dc.StartPage() <= 0) {
                failed = true;
                break;
            }
            info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
            // The rectangle is in device pixels until here; converting after OnPrepareDC gives it
            // in the units the view chose for drawing.
            dc.DPtoLP(&info.m_rectDraw);
            view.OnPrint(&dc, &info);
            // A failed page ends both loops, and the job is then aborted instead of finished.
            failed = dc.EndPage() <= 0;
        }
    }
    view.OnEndPrinting(&dc, &info);
    if (failed)
        dc.AbortDoc();
    else
        dc.EndDoc();
}

void RunPrintPreview(CView& view)
{
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!view.OnPreparePrinting(&info) || !info.m_pPD->m_pd.hDC)
        return;
    CDC& printer = *info.m_pPD->m_pd.hDC;
    // The view begins and ends on this DC, which therefore has to live until OnEndPrintPreview;
    // the pages themselves are drawn on the DC made in paintEvent.
    const std::unique_ptr<CDC> layout = MakeLayoutDC(printer);
    view.OnBeginPrinting(layout.get(), &info);
    CPreviewDlg preview(view, info, printer);
    preview.DoModal();
    view.OnEndPrintPreview(layout.get(), &info, POINT{0, 0}, &view);
    // Sent after the preview has ended, so printing starts as a job of its own with a new
    // CPrintInfo.
    if (preview.m_bPrint)
        view.SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

// The hooks let the user interface layer reach printing without calling these functions by name,
// so this must run before printing is first used.
void InstallPrintHooks()
{
    tav::ui::PrintHooks& hooks = tav::ui::Printing();
    hooks.printSetup = PrintSetup;
    hooks.printerDefaults = PrinterDefaults;
    hooks.preparePrinting = PreparePrinting;
    hooks.print = [](CView& view, bool preview) { preview ? RunPrintPreview(view) : RunPrintJob(view); };
}

}  // namespace tav::gdi
