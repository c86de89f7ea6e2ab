#pragma once
// Keys typed ahead of a message box or a modal dialog, as Windows queues them: a key goes to the
// window that has the keyboard focus when the program reads it, not to the one that had it when it
// was typed. The keys that reach the program while a box or dialog opens wait until it has the focus;
// those that follow the key that answered or ended it wait until it is gone and its caller reads
// input again, and then go to the window that has the focus. Nothing is swallowed by a window that no
// longer takes keys. A click keeps its place among them: behind the keys held and the answer of a box,
// it goes to its window once that takes input again. A key the display gave to a window that is gone
// when the program reads it (a box's, once the box is deleted) goes where the focus is then.
#include <cstddef>

class QDialog;
class QWidget;

namespace tav::ui {

// Held while a message box or a dialog runs its modal loop (from its showing until it is gone, and its
// caller has it back): keys that reach a window it blocks, or it once it is answered, wait. A box or
// dialog opened while an answered one's caller still runs (a handler that ends its dialog and opens
// the next) takes the keys that follow.
class TypeAheadModal {
public:
    TypeAheadModal();
    ~TypeAheadModal();
    TypeAheadModal(const TypeAheadModal&) = delete;
    TypeAheadModal& operator=(const TypeAheadModal&) = delete;

    // Answered or ended and closing: every key waits until its caller reads input again.
    void Answered();

private:
    size_t m_nDepth;  // its place among the modal runs, from the outermost
};

// Runs a toolkit dialog (a box, a file or folder chooser) modally as a box runs, held as above: keys
// typed while it opens work it, those after the key that ends it go, once it is gone, to the window
// active again (the one active before it, else `owner`). Its result code.
int RunHeldModal(QDialog& dialog, QWidget* owner);

// Whether the innermost message box or dialog is answered and its caller does not have it back yet
// (the test hands type no more into it).
bool ModalRunAnswered();

// Whether keys or clicks the display gave wait for a window to take them (the test hands wait until
// what they gave is read).
bool KeysWaiting();

}  // namespace tav::ui
