/*
 * Supplies the run-time class data for creating this frame dynamically.
 */
#include "reports/FTchildFrame.h"

IMPLEMENT_DYNCREATE(CFTchildFrame, CMDIChildWnd)
