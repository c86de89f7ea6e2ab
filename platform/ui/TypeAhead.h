#pragma once
// Keys typed ahead of a message box, as Windows queues them: a key goes to the window that has the
// keyboard focus when the program reads it, not to the one that had it when it was typed. The keys
// that reach the program while a box opens wait until the box has the focus; those that follow the
// key that answered it wait until the box is gone and the caller of the box reads input again, and
// then go to the window that has the focus. Nothing is swallowed by a window that no longer takes
// keys.

namespace tav::ui {

// Held while a message box runs its loop (from its showing until it is gone, and its caller has it
// back): keys that reach a window the box blocks, or the box once it is answered, wait.
class TypeAheadBox {
public:
    TypeAheadBox();
    ~TypeAheadBox();
    TypeAheadBox(const TypeAheadBox&) = delete;
    TypeAheadBox& operator=(const TypeAheadBox&) = delete;

    // The box is answered and closing: every key waits until the box's caller reads input again.
    void Answered();

private:
    bool m_answered = false;
};

// Whether keys the display gave wait for a window to take them (the test hands wait until what they
// typed is read).
bool KeysWaiting();

}  // namespace tav::ui
