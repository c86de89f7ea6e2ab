#pragma once
// The widget of a dialog: Enter presses the default button, Esc asks for IDCANCEL, the close box
// sends WM_CLOSE; the dialog itself decides whether it closes.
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
};

}  // namespace tav::ui
