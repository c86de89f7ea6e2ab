/*
 * Pushes the wait cursor onto Qt's override cursor stack at construction and pops it at
 * destruction.
 */
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCursor>

CWaitCursor::CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CWaitCursor::~CWaitCursor() { QApplication::restoreOverrideCursor(); }
void CWaitCursor::Restore() { QApplication::changeOverrideCursor(Qt::WaitCursor); }
