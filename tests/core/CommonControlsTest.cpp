// The labelled progress bar, the hyperlink static, the About box and the frame's bold fonts.
#include <memory>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QMouseEvent>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "core/AboutDlg.h"
#include "app/FitTestApp.h"
#include "core/LabelledProgressBar.h"
#include "tests/support/MainFrame.h"
#include "core/Resource.h"
#include "core/StaticLink.h"
#include "core/WaitDlg.h"
#include "platform/base/Process.h"
#include "platform/testing/UiDriver.h"

namespace {
constexpr UINT IDD_CONTROLS = 9201;
constexpr UINT IDC_BAR = 9202;
constexpr UINT IDC_LINK = 9203;

// Registered during static initialization, so the template is known before a test calls Create.
// The bar's text is left empty, which the paint tests rely on: a label would add pixels of its
// own.
const bool registered = AfxRegisterDialogTemplate(DialogTemplate{
    IDD_CONTROLS,
    "Controls",
    200,
    60,
    {},
    {
        {DlgCtl::Progress, IDC_BAR, "", {5, 5, 190, 14}},
        {DlgCtl::LText, IDC_LINK, "www.halvex.example", {5, 30, 100, 10}},
    },
});

// Counts the bar's paints.
class CCountingBar : public CLabelledProgressBar {
public:
    // Reached through the message map below, not as a virtual override: without the ON_WM_PAINT
    // entry the base class would paint and the count would stay 0.
    void OnPaint()
    {
        ++m_nPaints;
        CLabelledProgressBar::OnPaint();
    }
    int m_nPaints = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingBar, CLabelledProgressBar)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CControlsDlg : public CDialog {
public:
    CControlsDlg() : CDialog(IDD_CONTROLS) { (void)registered; }
    // The members get their windows here, once the template's controls exist. Until Create has
    // succeeded m_bar and m_link have no window, so each test asserts Create before it uses them.
    BOOL OnInitDialog() override
    {
        m_bar.SubclassDlgItem(IDC_BAR, this);
        m_link.SubclassDlgItem(IDC_LINK, this);
        return CDialog::OnInitDialog();
    }
    CCountingBar m_bar;
    CStaticLink m_link;
};

// sendEvent delivers press and release directly instead of queuing them, so whatever the click
// causes has happened when this returns. The release names no button as still held, as Qt reports
// it.
void Click(QWidget* widget)
{
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// A COLORREF keeps red in its lowest byte, QColor's packed form keeps blue there: RGB(0, 0, 200)
// is 0x00C80000 and would turn red if passed on as a number.
QColor ColourOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Stands in for the shell while it lives, recording each file asked for. The installed function
// holds this object's address and reads result at every call, so a test can change the answer
// between clicks. Declare it before the dialog, so that it is destroyed after it.
struct ShellCalls {
    std::vector<std::string> files;
    int result = 42;
    ShellCalls()
    {
        SetShellFunction([this](LPCTSTR, LPCTSTR file, LPCTSTR, LPCTSTR) {
            files.emplace_back(file);
            return result;
        });
    }
    ~ShellCalls() { SetShellFunction({}); }
};

struct CommonControlsTest : MainFrameFixture {
    // Both ends are inclusive because QRect's bottom() and right() name the last row and column
    // inside. Only exact matches count, so blended edge pixels of the text belong to neither
    // colour.
    static int CountColour(const QImage& image, const QRect& area, const QColor& colour)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    }
};
}  // namespace

TEST_F(CommonControlsTest, ProgressBarKeepsItsOwnRangePositionStepAndColours)
{
    CControlsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONTROLS));
    CLabelledProgressBar& bar = dlg.m_bar;
    // Both range messages answer with the new upper limit (60, then 100), while step, position and
    // colour messages answer with the value they replace. PBM_SETRANGE packs its limits into
    // 16-bit halves; PBM_SETRANGE32 takes them as separate parameters.
    EXPECT_EQ(bar.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(10, 60)), 60);
    PBRANGE range;
    EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 10);
    EXPECT_EQ(range.iHigh, 60);
    EXPECT_EQ(bar.SendMessage(PBM_SETRANGE32, 0, 100), 100);
    EXPECT_EQ(bar.SendMessage(PBM_SETSTEP, 7), 1);
    EXPECT_EQ(bar.SetPos(20), 0);
    EXPECT_EQ(bar.OffsetPos(5), 20);
    // StepIt answers with the position before the step: 20 + 5 = 25, and the step of 7 then leaves
    // 32.
    EXPECT_EQ(bar.StepIt(), 25);
    EXPECT_EQ(bar.GetPos(), 32);
    EXPECT_EQ(bar.SendMessage(PBM_SETBARCOLOR, 0, RGB(0, 0, 200)), static_cast<LRESULT>(CLabelledProgressBar::kDefaultColour));
    EXPECT_EQ(bar.SendMessage(PBM_SETBARCOLOR, 0, RGB(0, 200, 0)), static_cast<LRESULT>(RGB(0, 0, 200)));
    // The text colour still answers with its default after two changes of the bar colour, so the
    // two are kept apart.
    EXPECT_EQ(bar.SendMessage(CLabelledProgressBar::WM_SETTEXTCOLOR, 0, RGB(1, 2, 3)),
              static_cast<LRESULT>(CLabelledProgressBar::kDefaultColour));

    bar.SetWindowText("Exercise 3 of 8");
    CString text;
    bar.GetWindowText(text);
    EXPECT_EQ(text, "Exercise 3 of 8");
    char small[6] = "xxxxx";
    // Six bytes hold five characters and the terminator; the returned length leaves the terminator
    // out.
    EXPECT_EQ(bar.GetWindowText(small, sizeof small), 5);
    EXPECT_STREQ(small, "Exerc") << "a short buffer gets the start of the label, terminated";

    CProgressCtrl none;
    EXPECT_EQ(none.SendMessage(PBM_SETPOS, 5), 0) << "without a window the message goes nowhere";
    dlg.DestroyWindow();
}

TEST_F(CommonControlsTest, ProgressBarDrawsItsLabelInTheOtherPartsColour)
{
    CControlsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONTROLS));
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    CLabelledProgressBar& bar = dlg.m_bar;
    bar.SetWindowText("MMMMMMMM");
    // No range is set, so this relies on the default one, in which 50 fills half the width.
    bar.SetPos(50);
    const QImage image = bar.m_hWnd->grab().toImage();
    image.save(QString::fromUtf8(TAVOLEN_BINARY_DIR) + "/tavolen3-progress-bar.png");

    const QColor barColour = ColourOf(GetSysColor(COLOR_HIGHLIGHT));
    const QColor face = ColourOf(GetSysColor(COLOR_BTNFACE));
    const int half = image.width() / 2;
    // The columns at the border between the halves and the last column are left out, so rounding
    // there cannot matter. At a width of 200, filled covers columns 0 to 98 and empty covers 101
    // to 198.
    const QRect filled(0, 0, half - 1, image.height()), empty(half + 1, 0, image.width() - half - 2, image.height());
    // In each half the background must take more than half of the pixels, and the opposite colour
    // must still appear, which only the label can bring there.
    EXPECT_GT(CountColour(image, filled, barColour), filled.width() * filled.height() / 2);
    EXPECT_GT(CountColour(image, filled, face), 10) << "the label over the bar is in the face colour";
    EXPECT_GT(CountColour(image, empty, face), empty.width() * empty.height() / 2);
    EXPECT_GT(CountColour(image, empty, barColour), 10) << "the label over the empty part is in the bar colour";
    dlg.DestroyWindow();
}

TEST_F(CommonControlsTest, ProgressBarRedrawsOnlyWhenTheFilledWidthChanges)
{
    CControlsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONTROLS));
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    CCountingBar& bar = dlg.m_bar;
    bar.SetPos(40);
    // Showing the window may have painted too, so the tests below compare with this count instead
    // of expecting a fixed number.
    const int paints = bar.m_nPaints;
    EXPECT_GE(paints, 1) << "a new position is drawn at once";
    bar.SetPos(40);
    EXPECT_EQ(bar.m_nPaints, paints);
    CRect client;
    bar.GetClientRect(&client);
    bar.MoveWindow(0, 0, client.Width() + 10, client.Height());
    // Paints caused by the resize itself must arrive before the next count is taken; otherwise
    // they could pass for the redraw that SetPos has to cause.
    tav::ui::PumpPendingEvents();
    const int afterSize = bar.m_nPaints;
    bar.SetPos(40);
    EXPECT_GT(bar.m_nPaints, afterSize) << "a size change forces the next position to redraw";

    // With both limits at 5 the span is 0, so there is no share to fill even though the position
    // equals the upper limit.
    bar.SetRange32(5, 5);
    bar.SetPos(5);
    const QImage image = bar.m_hWnd->grab().toImage();
    EXPECT_EQ(CountColour(image, image.rect(), ColourOf(GetSysColor(COLOR_HIGHLIGHT))), 0)
        << "an empty range draws nothing";
    dlg.DestroyWindow();
}

TEST_F(CommonControlsTest, LinkOpensItsTargetAndTurnsVisitedOrOnlyBeeps)
{
    ShellCalls shell;
    CControlsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONTROLS));
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    dlg.m_hWnd->grab();
    CStaticLink& link = dlg.m_link;
    QWidget* label = link.m_hWnd;
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY) << "the link makes itself clickable";
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // Shell results above 32 mean success, as with ShellExecute: this one is an error and must
    // leave the link unvisited, while 42 below counts as opened.
    shell.result = SE_ERR_NOASSOC;
    Click(label);
    ASSERT_EQ(shell.files.size(), 1u);
    EXPECT_EQ(shell.files[0], "www.halvex.example") << "without a target the text is the target";
    EXPECT_FALSE(link.m_bVisited);

    shell.result = 42;
    link.m_link = "https://www.halvex.example/";
    Click(label);
    EXPECT_EQ(shell.files.back(), "https://www.halvex.example/");
    EXPECT_TRUE(link.m_bVisited);
    // A grab renders the dialog at once, so the palette is read after a paint that follows the
    // visit.
    dlg.m_hWnd->grab();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    dlg.DestroyWindow();
}

TEST_F(CommonControlsTest, AboutCommandOpensTheAboutBox)
{
    ShellCalls shell;
    shell.result = SE_ERR_FNF;
    tav::testing::UiDriver driver;
    // The answers are laid down before the command, because the box is modal and SendMessage
    // returns only after it has closed. The failing shell result makes the first click raise the
    // message, and IDOK then closes the box.
    driver.OnDialog(CAboutDlg::IDD).Click(CAboutDlg::IDC_CHECK_UPDATES).Click(IDOK);
    driver.OnMessage("Unable to Connect to Halvex website.", IDOK);
    frame->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    EXPECT_TRUE(driver.Unused().empty());
    EXPECT_TRUE(driver.Failures().empty());
    ASSERT_EQ(shell.files.size(), 1u);
    EXPECT_EQ(shell.files[0], CAboutDlg::kUpdatePage);
}

// A window keeps the font it shows; the font goes with the last window that shows it, not with the
// frame.
TEST_F(CommonControlsTest, BoldFontIsKeptPerHeightAndLivesAsLongAsAWindowShowsIt)
{
    // Held weakly, so that the test does not prolong the font's life; each lock() below lasts only
    // for its own statement.
    std::weak_ptr<CFont> twenty = frame->GetBoldFont(20);
    EXPECT_EQ(frame->GetBoldFont(20), twenty.lock());
    LOGFONT logFont;
    ASSERT_TRUE(twenty.lock()->GetLogFont(&logFont));
    EXPECT_EQ(logFont.lfHeight, 20);
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    EXPECT_STREQ(logFont.lfFaceName, "Arial");

    auto wait = std::make_unique<CWaitDlg>();
    wait->Show("Please wait for Ambrix settings...");
    EXPECT_EQ(wait->m_pFont, twenty.lock());
    QWidget* text = wait->GetDlgItem(CWaitDlg::IDC_WAIT_TEXT)->m_hWnd;
    EXPECT_EQ(text->font().weight(), QFont::Bold);
    // QFontInfo tells the family really used, not the one requested: Arial is replaced by
    // Liberation Sans, which must be installed for this to hold.
    EXPECT_EQ(QFontInfo(text->font()).family(), "Liberation Sans");
    wait->m_hWnd->grab().save(QString::fromUtf8(TAVOLEN_BINARY_DIR) + "/tavolen3-wait-box.png");

    // Asking for another height makes the frame let go of the font of 20, which leaves the wait
    // box as its only owner.
    const std::shared_ptr<CFont> seventy = frame->GetBoldFont(70);
    EXPECT_NE(seventy, twenty.lock());
    ASSERT_FALSE(twenty.expired()) << "the wait box still shows the font made before";
    EXPECT_EQ(wait->GetDlgItem(CWaitDlg::IDC_WAIT_TEXT)->GetFont(), twenty.lock().get());
    wait->Close();
    wait.reset();
    EXPECT_TRUE(twenty.expired()) << "nothing shows it any more";
}

TEST_F(CommonControlsTest, AboutBoxScreenshot)
{
    // Created modeless, so it can be shown and grabbed without a driver to answer it.
    CAboutDlg about;
    ASSERT_TRUE(about.Create(CAboutDlg::IDD));
    about.ShowWindow(SW_SHOW);
    about.UpdateWindow();
    const QImage image = about.m_hWnd->grab().toImage();
    EXPECT_TRUE(image.save(QString::fromUtf8(TAVOLEN_BINARY_DIR) + "/tavolen3-about.png"));
    EXPECT_TRUE(about.m_wndLink.m_hWnd->font().underline());
    about.DestroyWindow();
}
