#include "platform/ui/ScrollBar.h"

#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <tuple>

#include "platform/ui/ControlFactory.h"
#include "platform/ui/QtBridge.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {
// The Windows range and page of a bar, kept beside the toolkit's (whose maximum is the largest
// position, not the end of the range).
constexpr const char* kMinProperty = "tavScrollMin";
constexpr const char* kMaxProperty = "tavScrollMax";
constexpr const char* kPageProperty = "tavScrollPage";
constexpr const char* kPosProperty = "tavScrollPos";

QScrollBar* Bar(HWND hWnd) { return qobject_cast<QScrollBar*>(hWnd); }

int Property(const QScrollBar* bar, const char* name) { return bar->property(name).toInt(); }

void ApplyRange(QScrollBar* bar)
{
    const int nMin = Property(bar, kMinProperty), nMax = Property(bar, kMaxProperty);
    const int page = Property(bar, kPageProperty);
    const QSignalBlocker blocker(bar);
    bar->setRange(nMin, std::max(nMin, nMax - std::max(page - 1, 0)));
    bar->setPageStep(std::max(page, 1));
    bar->setSingleStep(1);
    const int pos = std::clamp(Property(bar, kPosProperty), bar->minimum(), bar->maximum());
    bar->setProperty(kPosProperty, pos);
    bar->setSliderPosition(pos);
}

// A bar whose groove, which stays as it is while only the thumb moves (a page of a grid), is drawn
// by the style once and kept; the thumb and the arrows are drawn over it. While the pointer is
// over it or its thumb is held, the style draws it whole, as it shows those states.
class KeptScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (underMouse() || isSliderDown()) {
            QScrollBar::paintEvent(event);
            return;
        }
        QStyleOptionSlider option;
        initStyleOption(&option);
        // What the style's drawing of the groove may change with: the thumb at either end of the range.
        const auto key = std::make_tuple(size(), option.orientation, static_cast<int>(option.state), palette().cacheKey(),
                                         option.sliderPosition == option.minimum, option.sliderPosition == option.maximum,
                                         option.minimum == option.maximum, style(), devicePixelRatio());
        if (m_groove.isNull() || key != m_key) {
            m_key = key;
            m_groove = QPixmap(size() * devicePixelRatio());
            m_groove.setDevicePixelRatio(devicePixelRatio());
            m_groove.fill(Qt::transparent);
            QPainter groove(&m_groove);
            option.subControls = QStyle::SC_ScrollBarGroove | QStyle::SC_ScrollBarAddPage | QStyle::SC_ScrollBarSubPage
                               | QStyle::SC_ScrollBarFirst | QStyle::SC_ScrollBarLast;
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &groove, this);
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_groove);
        // The thumb, then the arrows over its ends, in the style's own order.
        option.subControls = QStyle::SC_ScrollBarSlider | QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine;
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    }

private:
    QPixmap m_groove;
    std::tuple<QSize, Qt::Orientation, int, qint64, bool, bool, bool, QStyle*, qreal> m_key;
};

UINT CodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    default: return SB_ENDSCROLL;
    }
}

void Notify(QScrollBar* bar, UINT code, int pos)
{
    CWnd* self = CWnd::FromHandle(bar);
    CWnd* parent = self ? self->GetParent() : nullptr;
    if (!parent)
        return;
    const UINT message = bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    const WPARAM wParam = code | (static_cast<WPARAM>(static_cast<UINT>(pos)) << 16);
    const bool windowBar = bar->property(tav::ui::kWindowBarProperty).toBool();
    parent->SendMessage(message, wParam, windowBar ? 0 : reinterpret_cast<LPARAM>(dynamic_cast<CScrollBar*>(self)));
}
}  // namespace

namespace tav::ui {
QWidget* MakeScrollBarWidget(DWORD style, QWidget* parent)
{
    auto* bar = new KeptScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    bar->setFocusPolicy(Qt::NoFocus);
    for (const char* name : {kMinProperty, kMaxProperty, kPageProperty, kPosProperty})
        bar->setProperty(name, 0);
    ApplyRange(bar);
    // Arrows, page clicks and keys: the thumb goes back where the parent put it, then the parent
    // is asked; a drag reports the tracked position and leaves the thumb under the pointer.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar](int action) {
        if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
            return;
        bar->setSliderPosition(Property(bar, kPosProperty));
        Notify(bar, CodeOf(action), Property(bar, kPosProperty));
        Notify(bar, SB_ENDSCROLL, Property(bar, kPosProperty));
        bar->setSliderPosition(Property(bar, kPosProperty));
    });
    QObject::connect(bar, &QAbstractSlider::sliderMoved, bar, [bar](int pos) { Notify(bar, SB_THUMBTRACK, pos); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [bar] {
        Notify(bar, SB_THUMBPOSITION, bar->sliderPosition());
        Notify(bar, SB_ENDSCROLL, Property(bar, kPosProperty));
        bar->setSliderPosition(Property(bar, kPosProperty));
    });
    return bar;
}
}  // namespace tav::ui

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return tav::ui::CreateControl(*this, DlgCtl::ScrollBar, "", dwStyle, rect, pParentWnd, nID);
}

int CScrollBar::GetScrollPos() const { return Bar(m_hWnd) ? Property(Bar(m_hWnd), kPosProperty) : 0; }

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    QScrollBar* bar = Bar(m_hWnd);
    if (!bar)
        return 0;
    const int old = Property(bar, kPosProperty);
    bar->setProperty(kPosProperty, nPos);
    ApplyRange(bar);
    return old;
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const
{
    QScrollBar* bar = Bar(m_hWnd);
    *lpMinPos = bar ? Property(bar, kMinProperty) : 0;
    *lpMaxPos = bar ? Property(bar, kMaxProperty) : 0;
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = nMinPos;
    info.nMax = nMaxPos;
    SetScrollInfo(&info, bRedraw);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    QScrollBar* bar = Bar(m_hWnd);
    if (!bar || !lpScrollInfo)
        return FALSE;
    if (lpScrollInfo->fMask & SIF_RANGE) {
        bar->setProperty(kMinProperty, lpScrollInfo->nMin);
        bar->setProperty(kMaxProperty, std::max(lpScrollInfo->nMin, lpScrollInfo->nMax));
    }
    if (lpScrollInfo->fMask & SIF_PAGE)
        bar->setProperty(kPageProperty, static_cast<int>(lpScrollInfo->nPage));
    if (lpScrollInfo->fMask & SIF_POS)
        bar->setProperty(kPosProperty, lpScrollInfo->nPos);
    ApplyRange(bar);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    QScrollBar* bar = Bar(m_hWnd);
    if (!bar || !lpScrollInfo)
        return FALSE;
    lpScrollInfo->fMask = nMask;
    lpScrollInfo->nMin = Property(bar, kMinProperty);
    lpScrollInfo->nMax = Property(bar, kMaxProperty);
    lpScrollInfo->nPage = static_cast<UINT>(Property(bar, kPageProperty));
    lpScrollInfo->nPos = Property(bar, kPosProperty);
    lpScrollInfo->nTrackPos = bar->sliderPosition();
    return TRUE;
}

int CScrollBar::GetScrollLimit() const { return Bar(m_hWnd) ? Bar(m_hWnd)->maximum() : 0; }
