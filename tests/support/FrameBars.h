#pragma once
// What every frame with a toolbar and the CAP, NUM and SCRL panes must show: the panes follow the
// lock keys (from a replaced key state) and the toolbar docks at every side and floats.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <set>

#include "platform/ui/Afxwin.h"

namespace tav::test {

inline void ExpectLockPanesAndDockableToolbar(CFrameWnd& frame, CToolBar& toolBar, CStatusBar& statusBar)
{
    const auto shown = [&statusBar](int pane) {
        return statusBar.m_hWnd->findChild<QLabel*>(QStringLiteral("pane%1").arg(pane))->text();
    };
    std::set<int> on = {VK_CAPITAL, VK_NUMLOCK};
    tav::ui::SetLockKeySource([&on](int vk) { return on.count(vk) > 0; });
    frame.OnIdleUpdateCmdUI();
    EXPECT_EQ(shown(1), "CAP");
    EXPECT_EQ(shown(2), "NUM");
    EXPECT_EQ(shown(3), "");
    on = {VK_SCROLL};
    frame.OnIdleUpdateCmdUI();
    EXPECT_EQ(shown(1), "");
    EXPECT_EQ(shown(2), "");
    EXPECT_EQ(shown(3), "SCRL");
    tav::ui::SetLockKeySource(nullptr);

    auto* window = static_cast<QMainWindow*>(frame.m_hWnd);
    auto* bar = static_cast<QToolBar*>(toolBar.m_hWnd);
    EXPECT_EQ(window->toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_TRUE(bar->isMovable());
    EXPECT_TRUE(bar->isFloatable());
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
}

}  // namespace tav::test
