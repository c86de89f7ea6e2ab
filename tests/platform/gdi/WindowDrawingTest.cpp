/*
 * Checks, against real Qt widgets, how the MFC-style layer colours controls, assigns fonts and
 * runs paint handlers. A registered dialog template supplies four controls: the dialog answers
 * colour requests for two of them by control ID, one static answers for itself through the
 * reflected message, and the last keeps the defaults. The tests create a window, render it with
 * grab() where colours or pixels matter, then read back palettes, fonts or image pixels. Each ends
 * by destroying its window while the C++ objects attached to it are still alive.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

namespace {
constexpr UINT IDD_COLOURS = 9101;
constexpr UINT IDC_PLAIN = 9102;
constexpr UINT IDC_WARNING = 9103;
constexpr UINT IDC_READONLY = 9104;
constexpr UINT IDC_OWN = 9105;

// The flag is a by-product: its initialiser runs during static initialisation, so the template is
// known under IDD_COLOURS before a test creates the dialog.
const bool registered = AfxRegisterDialogTemplate(DialogTemplate{
    IDD_COLOURS,
    "Colours",
    200,
    80,
    {},
    {
        {DlgCtl::LText, IDC_PLAIN, "Plain", {5, 5, 80, 10}},
        {DlgCtl::LText, IDC_WARNING, "Warning", {5, 20, 80, 10}},
        {DlgCtl::EditText, IDC_READONLY, "42", {5, 35, 80, 12}, ES_READONLY},
        {DlgCtl::LText, IDC_OWN, "Own colours", {5, 55, 80, 10}},
    },
});

// A static that gives itself its colours (reflected WM_CTLCOLOR).
class CGreenStatic : public CStatic {
public:
    // Sets the text colour alone; the null brush means the static names no background of its own.
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        pDC->SetTextColor(RGB(0, 128, 0));
        return nullptr;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CGreenStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CColoursDlg : public CDialog {
public:
    CColoursDlg() : CDialog(IDD_COLOURS) { (void)registered; }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Attaches m_own to the control already made from the template. Until then IDC_OWN is an
        // ordinary static and CGreenStatic's message map has no part in its colours.
        m_own.SubclassDlgItem(IDC_OWN, this);
        return TRUE;
    }
    // The brushes returned here are members because the caller uses them after the handler has
    // returned; a local CBrush would be gone by then.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
        if (id == IDC_WARNING) {
            pDC->SetTextColor(RGB(255, 0, 0));
            return m_yellow;
        }
        // A read-only edit asks with CTLCOLOR_STATIC, not as an edit, so both the ID and the
        // request type must match. An editable one would fall through to the base class.
        if (id == IDC_READONLY && nCtlColor == CTLCOLOR_STATIC) {
            pDC->SetBkColor(RGB(255, 255, 255));
            return m_white;
        }
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    CBrush m_yellow{RGB(255, 255, 0)};
    CBrush m_white{RGB(255, 255, 255)};
    CGreenStatic m_own;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CColoursDlg, CDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A window that paints itself through a paint DC.
class CSwatch : public CWnd {
public:
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(0, 0, 255));
        // Painted second, over the blue. With a client 40 wide, columns 0 to 19 turn orange and 20
        // to 39 stay blue, which is why the test samples x = 5 and x = 30.
        dc.FillSolidRect(0, 0, client.Width() / 2, client.Height(), RGB(255, 128, 0));
        ++m_nPaints;
    }
    int m_nPaints = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSwatch, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()
}  // namespace

TEST(WindowDrawing, ControlsTakeTheColoursTheirOwnerOrTheyThemselvesGive)
{
    CColoursDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_COLOURS));
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    // Rendering comes before the palettes are read, so that the colour requests have been made and
    // answered.
    dlg.m_hWnd->grab();

    QWidget* warning = dlg.GetDlgItem(IDC_WARNING)->m_hWnd;
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(warning->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_TRUE(warning->autoFillBackground());
    QWidget* readOnly = dlg.GetDlgItem(IDC_READONLY)->m_hWnd;
    EXPECT_EQ(readOnly->palette().color(QPalette::Base), QColor(255, 255, 255)) << "a read-only edit asks as a static";
    QWidget* own = dlg.GetDlgItem(IDC_OWN)->m_hWnd;
    EXPECT_EQ(own->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    QWidget* plain = dlg.GetDlgItem(IDC_PLAIN)->m_hWnd;
    EXPECT_FALSE(plain->autoFillBackground());
    EXPECT_EQ(plain->palette().color(QPalette::WindowText), QApplication::palette(plain).color(QPalette::WindowText));

    const QImage image = dlg.m_hWnd->grab().toImage();
    // geometry() is relative to the dialog, as is the grabbed image; one pixel inwards lands on
    // the background rather than the edge.
    const QPoint inWarning = warning->geometry().topLeft() + QPoint(1, 1);
    EXPECT_EQ(image.pixelColor(inWarning), QColor(255, 255, 0)) << "the brush paints the background";
    dlg.GetDlgItem(IDC_WARNING)->EnableWindow(FALSE);
    dlg.m_hWnd->grab();
    EXPECT_NE(warning->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(255, 0, 0))
        << "a disabled control keeps the greyed text";
    dlg.DestroyWindow();
}

TEST(WindowDrawing, SetFontGivesTheWindowTheFontAndGetFontDescribesAnyWindow)
{
    CColoursDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_COLOURS));
    CWnd* plain = dlg.GetDlgItem(IDC_PLAIN);
    LOGFONT described;
    ASSERT_NE(plain->GetFont(), nullptr);
    ASSERT_TRUE(plain->GetFont()->GetLogFont(&described));
    // A negative lfHeight gives the character height, a positive one the cell height.
    EXPECT_LT(described.lfHeight, 0);

    CFont bold;
    bold.CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    plain->SetFont(&bold);
    // The very same object comes back, not a copy, so bold has to outlive its use by the control;
    // DestroyWindow below runs before bold goes out of scope.
    EXPECT_EQ(plain->GetFont(), &bold);
    EXPECT_EQ(plain->m_hWnd->font().weight(), QFont::Bold);
    EXPECT_EQ(QFontInfo(plain->m_hWnd->font()).family(), "Liberation Sans");
    dlg.DestroyWindow();
}

TEST(WindowDrawing, PaintHandlerDrawsOnTheWindowThroughAPaintDC)
{
    CSwatch swatch;
    ASSERT_TRUE(swatch.Create(nullptr, "Swatch", WS_VISIBLE, CRect(0, 0, 40, 20), nullptr, 1));
    const QImage image = swatch.m_hWnd->grab().toImage();
    // A lower bound only, since showing and grabbing may each cause a paint.
    EXPECT_GE(swatch.m_nPaints, 1);
    EXPECT_EQ(image.pixelColor(5, 10), QColor(255, 128, 0));
    EXPECT_EQ(image.pixelColor(30, 10), QColor(0, 0, 255));
    swatch.DestroyWindow();
}
