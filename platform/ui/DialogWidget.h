#pragma once
// The widget of a dialog: Enter presses the default button, Esc asks for IDCANCEL, the close box
// sends WM_CLOSE; the dialog itself decides whether it closes. A right click that no control takes
// shows the dialog's window menu, if it asked for one.
#include <QDialog>

#include "platform/base/WinTypes.h"

namespace tav::ui {

class DialogWidget : public QDialog {
public:
    explicit DialogWidget(QWidget* parent);
    UINT defaultId = 0;

    void reject() override;
    void accept() override {}
    void done(int) override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace tav::ui
