/*
 * Gives the picker's date and time calls a QDateTimeEdit to work on. Each call casts m_hWnd first:
 * with no window, or with another kind of widget, GetTime returns GDT_NONE and leaves timeDest as
 * it was, and the setters return FALSE.
 */
#include "platform/ui/DateTimeCtrl.h"

#include <QDateTimeEdit>
#include <QSignalBlocker>

#include "platform/ui/ControlFactory.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return tav::ui::CreateControl(*this, DlgCtl::DateTimePicker, "", dwStyle, rect, pParentWnd, nID);
}

DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const
{
    auto* edit = qobject_cast<QDateTimeEdit*>(m_hWnd);
    if (!edit)
        return GDT_NONE;
    const QDateTime t = edit->dateTime();
    // CTime is built from whole seconds, so the milliseconds of the widget's value are dropped.
    timeDest = CTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), t.time().second());
    return GDT_VALID;
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew)
{
    auto* edit = qobject_cast<QDateTimeEdit*>(m_hWnd);
    if (!edit || !pTimeNew)
        return FALSE;
    const CTime& t = *pTimeNew;
    const QSignalBlocker block(edit);  // setting the time is not a change by the user
    edit->setDateTime(QDateTime(QDate(t.GetYear(), t.GetMonth(), t.GetDay()), QTime(t.GetHour(), t.GetMinute(), t.GetSecond())));
    return TRUE;
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat)
{
    auto* edit = qobject_cast<QDateTimeEdit*>(m_hWnd);
    if (!edit || !pstrFormat)
        return FALSE;
    // With "dd/MM/yyyy", 5 March 2024 shows as 05/03/2024.
    edit->setDisplayFormat(QString::fromUtf8(pstrFormat));
    return TRUE;
}
