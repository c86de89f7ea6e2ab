// The operator's duplicate removal window: the time limit it shows and keeps, and the progress bar
// before a removal starts.
#include "dbutils/DeleteDuplicatesDlg.h"

#include <QImage>
#include <QProgressBar>

#include "tests/fittest/FitTestFixture.h"

namespace {
enum { kDialog = 1192, kTimeLimit = 1204, kProgress = 90, kDelete = 1122, kExit = 1123 };
const char kCaption[] = "Delete Duplicate Records in Database Tables";

class DeleteDuplicatesDlgTest : public FitTestFixture {
protected:
    // Opens the window with the steps given after the first look at it, as the Database menu does.
    void Open(const std::function<void(tav::testing::DialogExpectation&)>& steps)
    {
        tav::testing::UiDriver driver;
        auto& dialog = driver.OnDialog(kDialog).WaitUntil(5000, [this] { return LookAtProgressBar(); });
        steps(dialog);
        driver.OnMessage("Deleting Duplicate Records was Successful.", IDOK, true);
        CDeleteDuplicatesDlg().DoModal();
        ExpectDone(driver);
    }

    // The bar as the window draws it, and an empty bar of the same size and look beside it.
    bool LookAtProgressBar()
    {
        CWnd* window = tav::testing::FindWindowById(tav::testing::FindTopWindow(kCaption), kProgress);
        auto* bar = window ? qobject_cast<QProgressBar*>(window->m_hWnd) : nullptr;
        if (!bar) return false;
        QProgressBar empty;
        empty.setTextVisible(bar->isTextVisible());
        empty.setRange(0, 100);
        empty.setValue(0);
        empty.setPalette(bar->palette());
        empty.resize(bar->size());
        auto drawn = [](QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        m_barDrawnEmpty = drawn(*bar) == drawn(empty);
        return true;
    }

    bool m_barDrawnEmpty = false;
};
}  // namespace

// A fresh folder shows five minutes, inside the range the window names, beside an empty progress
// bar; a limit given at Start is held within 1 to 59 minutes, kept, and shown when the window opens
// again.
TEST_F(DeleteDuplicatesDlgTest, TheTimeLimitStaysInsideItsRangeAndIsShownAgain)
{
    Open([](auto& d) { d.Expect(kTimeLimit, "5").Click(kExit); });
    EXPECT_TRUE(m_barDrawnEmpty);

    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"30", "30"}, {"0", "1"}, {"100", "59"}};
    for (const auto& c : cases) {
        Open([&](auto& d) { d.Set(kTimeLimit, c.typed).Click(kDelete).Expect(kTimeLimit, c.kept).Click(kExit); });
        Open([&](auto& d) { d.Expect(kTimeLimit, c.kept).Click(kExit); });
        EXPECT_TRUE(m_barDrawnEmpty) << c.typed;
    }
}
