#pragma once
// Every dialog, by a user's hands: each enabled list box, combo box, list control, check box and radio
// button of a dialog is clicked entry by entry (state by state) with the mouse and then stepped with
// the keyboard. After each input the dialog must have been told once the control had changed: what
// a handler reads at the notification is what the control shows afterwards, and the buttons the
// dialog enables after an entry chosen by the keyboard are those it enabled after the same entry
// chosen by the mouse. A dialog behind another is reached as a user reaches it: a path of clicks
// (and typed texts) in the dialogs before it.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

namespace tav::test {

// One input on the way to a dialog: a click on the control, on its entry showing the text (case
// ignored), or the text typed into the edit.
struct Hand {
    UINT control;
    const char* entry = nullptr;
    const char* typed = nullptr;
};
// In the dialog with the template id, the inputs given in turn.
struct Step {
    unsigned dialog;
    std::vector<Hand> hands;
};
using Path = std::vector<Step>;

class DialogSweep {
public:
    // While it lives, the dialogs that go modal on the path get its inputs and are ended (Cancel);
    // after the path, the dialog that goes modal is swept and then ended (without a path, every
    // dialog that goes modal is). A dialog, message box or file chooser opened by a swept dialog's
    // handlers, or after the dialog a path led to, is noted and cancelled.
    explicit DialogSweep(Path path = {});
    ~DialogSweep();
    DialogSweep(const DialogSweep&) = delete;
    DialogSweep& operator=(const DialogSweep&) = delete;

    // Sweeps one dialog that is shown (for a dialog not run modally).
    void Sweep(CDialog& dialog);

    // Gives the inputs of a step to a dialog that is shown; "" when they were given, else why not.
    static std::string Walk(CDialog& dialog, const std::vector<Hand>& hands);

    // Each difference found: the dialog, the control, the input and what differed.
    const std::vector<std::string>& Failures() const { return m_failures; }
    // The templates swept so far, and what the handlers opened on the way ("dialog 8: message ...").
    const std::vector<unsigned>& Swept() const { return m_swept; }
    const std::vector<std::string>& Opened() const { return m_opened; }

private:
    struct Context;
    struct Probe;
    void OnModal(CDialog& dialog);
    void SweepControl(Context& context, int index);
    void SweepRadioGroup(Context& context, int first);
    Path m_path;
    size_t m_next = 0;  // the step of the path that comes next
    std::vector<std::string> m_failures;
    std::vector<unsigned> m_swept;
    std::vector<std::string> m_opened;
    Context* m_context = nullptr;  // the dialog being swept
    int m_depth = 0;
};

// While it lives, the machine's printers are two, with papers to choose from: the print dialogs
// swept have entries in their lists whatever printers the machine has.
class SweepPrinters {
public:
    SweepPrinters();
    ~SweepPrinters();
    SweepPrinters(const SweepPrinters&) = delete;
    SweepPrinters& operator=(const SweepPrinters&) = delete;
};

// The failures as one text, a line each ("" when there are none).
std::string Lines(const std::vector<std::string>& failures);

}  // namespace tav::test
