#pragma once
// Every dialog, by a user's hands: each enabled list box, combo box, list control, check box and radio
// button of a dialog is clicked entry by entry (state by state) with the mouse and then stepped with
// the keyboard. After each input the dialog must have been told once the control had changed: what
// a handler reads at the notification is what the control shows afterwards, and the buttons the
// dialog enables after an entry chosen by the keyboard are those it enabled after the same entry
// chosen by the mouse.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

namespace tav::test {

class DialogSweep {
public:
    // While it lives, every dialog that goes modal is swept and then ended (Cancel); a dialog, message
    // box or file chooser opened by the swept dialog's handlers is noted and cancelled.
    DialogSweep();
    ~DialogSweep();
    DialogSweep(const DialogSweep&) = delete;
    DialogSweep& operator=(const DialogSweep&) = delete;

    // Sweeps one dialog that is shown (for a dialog not run modally).
    void Sweep(CDialog& dialog);

    // Each difference found: the dialog, the control, the input and what differed.
    const std::vector<std::string>& Failures() const { return m_failures; }
    // The templates swept so far, and what the handlers opened on the way ("dialog 8: message ...").
    const std::vector<unsigned>& Swept() const { return m_swept; }
    const std::vector<std::string>& Opened() const { return m_opened; }

private:
    struct Context;
    void SweepControl(Context& context, int index);
    std::vector<std::string> m_failures;
    std::vector<unsigned> m_swept;
    std::vector<std::string> m_opened;
    Context* m_context = nullptr;  // the dialog being swept
    int m_depth = 0;
};

// The failures as one text, a line each ("" when there are none).
std::string Lines(const std::vector<std::string>& failures);

}  // namespace tav::test
