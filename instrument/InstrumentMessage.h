#pragma once
// The message boxes of the instrument link: owned by no window, OK button only.
#include <functional>

#include "platform/base/WinTypes.h"

enum class InstrumentMessageIcon { None, Warning };

// Shows the box (caption null: the application title) and returns when the operator closes it.
void InstrumentMessageBox(LPCTSTR text, LPCTSTR caption = nullptr,
                          InstrumentMessageIcon icon = InstrumentMessageIcon::None);

// Replaces how the boxes are shown (tests record them); an empty function restores the default.
using InstrumentMessageHandler = std::function<void(LPCTSTR text, LPCTSTR caption, InstrumentMessageIcon icon)>;
void SetInstrumentMessageHandler(InstrumentMessageHandler handler);
