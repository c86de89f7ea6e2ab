/*
 * Reports an unconfirmed switch only while the instrument still counts as connected, with a blank
 * line between both texts.
 */
#include "instrument/TimedEngineView.h"

#include "instrument/InstrumentControl.h"

void CTimedEngineView::TellUnconfirmedSwitch(CInstrumentControl& instrument, const CString& failure, LPCTSTR stopped,
                                             LPCTSTR caption, UINT type)
{
    if (instrument.IsConnected())
        ShowMessage(failure + "\n\n" + stopped, caption, type);
}
