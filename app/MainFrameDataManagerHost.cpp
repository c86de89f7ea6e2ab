// CMainFrame as the host of the data managers: the current records, the managers of the tables and
// the global options, which it makes anew for each active database, and the UI mode.
#include "app/MainFrame.h"

#include "core/FitTestOptions.h"
#include "database/DailyCheckDb.h"
#include "database/FitTestDataManager.h"
#include "database/PeopleDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/RespDataManager.h"
#include "dbutils/DeleteDuplicatesDlg.h"
#include "reports/QueryManager.h"

// Rebuilds what depends on the active database: the old records and managers go, blank ones take
// their place, then the options and the managers load. The getters hand out plain pointers to
// objects the frame still owns, so a record or manager pointer taken before a rebuild must not be
// used after it. The options and the query manager are not made here: the options must already
// exist, the query manager may be missing.
void CMainFrame::CreateDataObjects()
{
    CWaitCursor wait;
    DeleteDataObjects();
    m_pCurPerson = std::make_unique<TY_PERSON>();
    m_pCurProtocol = std::make_unique<TY_PROTOCOL>();
    m_pCurRespirator = std::make_unique<TY_RESPIRATOR>();
    m_pCurDailyCheck = std::make_unique<TY_DAILYCHECK>();
    m_pCurFitTest = std::make_unique<TY_FITTEST>();
    m_pProtocolMgr = std::make_unique<CProtocolDataManager>();
    m_pPeopleMgr = std::make_unique<CPeopleDataManager>();
    m_pRespMgr = std::make_unique<CRespDataManager>();
    m_pFitTestMgr = std::make_unique<CFitTestDataManager>();

    // Loading starts once the new records and managers all exist, so a manager that asks the frame
    // for one of them meanwhile gets an object. The options come first because ParseDate and
    // FormatDate answer from them.
    m_pFitTestOptions->LoadOptions();
    m_pProtocolMgr->Initialize();
    m_pRespMgr->Refresh();
    m_pFitTestMgr->ClearCurrentEntry();
    m_pFitTestMgr->InitializeDatabase();
    // The copy of a test printed by a program that died while printing it.
    m_pFitTestMgr->RemovePrintCopies();
    m_pPeopleMgr->Initialize();
    if (m_pQueryMgr)
        m_pQueryMgr->Initialize();
}

// Resetting an empty pointer does nothing, so the first CreateDataObjects can call this too.
void CMainFrame::DeleteDataObjects()
{
    m_pCurPerson.reset();
    m_pCurProtocol.reset();
    m_pCurRespirator.reset();
    m_pCurDailyCheck.reset();
    m_pCurFitTest.reset();
    m_pProtocolMgr.reset();
    m_pPeopleMgr.reset();
    m_pRespMgr.reset();
    m_pFitTestMgr.reset();
}

BOOL CMainFrame::IsAccessoryAttached()
{
    // Without a state object no accessory is reported; GetInstrument makes one if there is none.
    return m_pAmbrixState ? m_pAmbrixState->m_bAccessoryAttached : FALSE;
}

CTime CMainFrame::ParseDate(const CString& text) { return m_pFitTestOptions->ParseDate(text); }

// Null while no dialog exists. The conversion to the display base needs the full class, hence its
// include.
CDeleteDupsDisplay* CMainFrame::GetDeleteDupsDisplay() { return m_pDeleteDupsDlg.get(); }

TY_FITTEST* CMainFrame::GetCurFitTest() { return m_pCurFitTest.get(); }
TY_PERSON* CMainFrame::GetCurPerson() { return m_pCurPerson.get(); }
TY_RESPIRATOR* CMainFrame::GetCurRespirator() { return m_pCurRespirator.get(); }
TY_PROTOCOL* CMainFrame::GetCurProtocol() { return m_pCurProtocol.get(); }
TY_DAILYCHECK* CMainFrame::GetCurDailyCheck() { return m_pCurDailyCheck.get(); }
CPeopleDataManager* CMainFrame::GetPeopleManager() const { return m_pPeopleMgr.get(); }
CRespDataManager* CMainFrame::GetRespManager() const { return m_pRespMgr.get(); }
CProtocolDataManager* CMainFrame::GetProtocolManager() const { return m_pProtocolMgr.get(); }
CFitTestDataManager* CMainFrame::GetFitTestManager() const { return m_pFitTestMgr.get(); }
CFitTestOptions* CMainFrame::GetFitTestOptions() const { return m_pFitTestOptions.get(); }
int CMainFrame::GetMode() { return m_nMode; }
