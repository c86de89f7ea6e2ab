#pragma once
// List reads held after each batch, as a slow read stands, while the guard lives: a read goes on only
// once its whole list is wanted or its window is closed. With bAtTheEnd, a read also holds before it
// tells its end (a count read aside stands unanswered).
#include "platform/ui/ListFill.h"

class ListFillHeld {
public:
    explicit ListFillHeld(bool bAtTheEnd = false) { CListFill::HoldAfterEachBatch(true, bAtTheEnd); }
    ~ListFillHeld() { CListFill::HoldAfterEachBatch(false); }
    ListFillHeld(const ListFillHeld&) = delete;
    ListFillHeld& operator=(const ListFillHeld&) = delete;
};
