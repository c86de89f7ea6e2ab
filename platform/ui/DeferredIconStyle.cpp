/*
 * Puts off making the icons of the two toolbar extension buttons. standardIcon answers for them
 * with a QIcon around a DeferredIconEngine, which holds just the style and the icon's number; the
 * engine's drawing and measuring calls go through Icon(), which fetches the real icon once and
 * keeps it. Other icons come from the proxied style at once.
 */
#include "platform/ui/DeferredIconStyle.h"

#include <QIconEngine>
#include <QPointer>

namespace tav::ui {
namespace {
// Asks the style for its icon the first time the icon is drawn, measured or listed.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(QStyle* style, QStyle::StandardPixmap which) : m_style(style), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    // Answered without fetching: the true answer would need the icon, and so load it too early.
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& Icon()
    {
        // The QPointer turns null if the style is deleted before the first use; the icon then
        // stays empty, as m_made is set either way.
        if (!m_made && m_style)
            m_icon = m_style->standardIcon(m_which);
        m_made = true;
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_made = false;
};
}  // namespace

DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    // The engine gets baseStyle() and not this style, which would answer with another deferred
    // icon each time and never reach a real one.
    if (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredIconEngine(baseStyle(), standardIcon));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

}  // namespace tav::ui
