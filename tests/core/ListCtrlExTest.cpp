// The owner-drawn list with full-row selection.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "core/ListCtrlEx.h"
#include "platform/gdi/RecordingDC.h"

using tav::gdi::GdiRecord;

namespace {
constexpr UINT IDD_LIST = 9301;
constexpr UINT IDC_LIST = 9302;

// The initialiser registers the template at program start, before a test creates the dialog from
// IDD_LIST.
const bool registered = AfxRegisterDialogTemplate(DialogTemplate{
    IDD_LIST,
    "List",
    200,
    100,
    {},
    {{DlgCtl::ListView, IDC_LIST, "", {5, 5, 150, 80}, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS}},
});

class CListDlg : public CDialog {
public:
    CListDlg() : CDialog(IDD_LIST) { (void)registered; }
    BOOL OnInitDialog() override
    {
        // Binds m_list to the list control that the template created. Until this has run, m_list
        // has no window, so columns and rows can only be added after Create.
        m_list.SubclassDlgItem(IDC_LIST, this);
        return CDialog::OnInitDialog();
    }
    CListCtrlEx m_list;
};

class ListCtrlExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(IDD_LIST));
        CListCtrlEx& list = m_dlg.m_list;
        // The columns take 70 + 50 = 120 of the 240 pixels, which leaves room to their right for
        // the highlight test. Both texts of row 0 are too wide for their columns; both texts of
        // row 1 fit.
        list.MoveWindow(5, 5, 240, 120);
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 70);
        list.InsertColumn(1, "Count", LVCFMT_RIGHT, 50);
        list.InsertItem(0, "A very long respirator name");
        list.SetItemText(0, 1, "123456789012345");
        list.InsertItem(1, "Short");
        list.SetItemText(1, 1, "7");
        EXPECT_TRUE(list.SetFullRowSelection(TRUE));
        EXPECT_FALSE(list.SetFullRowSelection(TRUE)) << "the style is already there";
        m_dlg.ShowWindow(SW_SHOW);
        m_dlg.UpdateWindow();
    }
    void TearDown() override { m_dlg.DestroyWindow(); }

    // Calls DrawItem directly with a recording context, so the test need not wait for a paint. The
    // records pile up in dc, and a caller that draws a second row must clear them first.
    std::vector<GdiRecord> DrawRow(int item, CRecordingDC& dc)
    {
        DRAWITEMSTRUCT draw;
        draw.itemID = static_cast<UINT>(item);
        draw.hDC = &dc;
        m_dlg.m_list.GetItemRect(item, &draw.rcItem, LVIR_BOUNDS);
        m_dlg.m_list.DrawItem(&draw);
        return dc.Records(GdiRecord::Kind::Text);
    }

    CListDlg m_dlg;
};
}  // namespace

TEST_F(ListCtrlExTest, TextsTooWideAreCutAndLoseTheirColumnAlignment)
{
    CRecordingDC dc;
    CRect row;
    m_dlg.m_list.GetItemRect(0, &row, LVIR_BOUNDS);
    const auto texts = DrawRow(0, dc);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].text.Right(3) == "...") << texts[0].text.c_str();
    // A cut text, dots included, has to fit the column less 2 pixels on each side: 70 - 4 = 66.
    EXPECT_LE(dc.GetTextExtent(texts[0].text).cx, 70 - 2 * 2);
    EXPECT_TRUE(texts[1].text.Right(3) == "...");
    EXPECT_EQ(texts[1].points[0].x, row.left + 70 + 6) << "a cut text in a right-aligned column is left aligned";

    // Without this the second call would return the texts of both rows, four instead of two.
    dc.ClearRecords();
    const auto fits = DrawRow(1, dc);
    ASSERT_EQ(fits.size(), 2u);
    EXPECT_EQ(fits[0].text, "Short");
    // The text's right end lies 6 pixels inside the column's right edge, at 120 - 6 = 114 from the
    // start of the row.
    EXPECT_EQ(fits[1].points[0].x + dc.GetTextExtent("7").cx, row.left + 120 - 6) << "a text that fits keeps its alignment";
}

TEST_F(ListCtrlExTest, SelectedRowIsHighlightedToTheRightEdge)
{
    CListCtrlEx& list = m_dlg.m_list;
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CRecordingDC dc;
    DrawRow(1, dc);
    const auto fills = dc.Records(GdiRecord::Kind::FillRect);
    // One fill covers the whole row, and it runs past the last column, which ends at 120, up to
    // the client width.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].fill.color, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(fills[0].rect.right, list.m_cxClient);
    EXPECT_GT(list.m_cxClient, 120);

    // Checks the real widget as well, since the recording context only shows what DrawItem asked
    // for.
    const QImage image = list.m_hWnd->grab().toImage();
    CRect row;
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    QWidget* viewport = list.m_hWnd->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    ASSERT_NE(viewport, nullptr);
    // Item rectangles are relative to the viewport, but the image covers the whole widget, so the
    // point has to be mapped. x = 180 lies between the end of the columns at 120 and the list's
    // width of 240.
    const QPoint pastColumns = viewport->mapTo(list.m_hWnd, QPoint(180, row.top + row.Height() / 2));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(image.pixelColor(pastColumns), QColor(GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)));
    // A failed colour check above does not end the test, so the picture is saved in that case too.
    image.save(QString::fromUtf8(TAVOLEN_BINARY_DIR) + "/tavolen3-list-ex.png");
}
