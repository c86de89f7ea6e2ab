#pragma once
// List reads held after each batch, as a slow read stands, while the guard lives: a read goes on only
// once its whole list is wanted or its window is closed.
#include "platform/ui/ListFill.h"

class ListFillHeld {
public:
    ListFillHeld() { CListFill::HoldAfterEachBatch(true); }
    ~ListFillHeld() { CListFill::HoldAfterEachBatch(false); }
    ListFillHeld(const ListFillHeld&) = delete;
    ListFillHeld& operator=(const ListFillHeld&) = delete;
};
