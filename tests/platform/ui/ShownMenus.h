#pragma once
// The popup menus shown while it lives, each as its items: the text, "(g)" after a grayed one, "-"
// for a line, joined by "|" ("&Move|&Close").
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <string>
#include <vector>

namespace uitest {

class ShownMenus : public QObject {
public:
    ShownMenus() { qApp->installEventFilter(this); }
    ~ShownMenus() override { qApp->removeEventFilter(this); }
    ShownMenus(const ShownMenus&) = delete;
    ShownMenus& operator=(const ShownMenus&) = delete;

    std::vector<std::string> menus;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (event->type() != QEvent::Show || !menu)
            return false;
        std::string items;
        for (const QAction* action : menu->actions()) {
            if (!action->isVisible())
                continue;
            if (!items.empty())
                items += '|';
            items += action->isSeparator() ? std::string("-") : action->text().toStdString() + (action->isEnabled() ? "" : "(g)");
        }
        menus.push_back(items);
        return false;
    }
};

}  // namespace uitest
