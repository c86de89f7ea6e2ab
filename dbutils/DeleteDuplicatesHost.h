#pragma once
// What the Delete Duplicates dialog takes from the main frame: the managers of the four tables whose
// duplicate passes it runs. The main frame registers itself; without it the dialog runs no table.
class CFitTestDataManager;
class CPeopleDataManager;
class CProtocolDataManager;
class CRespDataManager;

class CDeleteDuplicatesHost {
public:
    virtual ~CDeleteDuplicatesHost() = default;

    virtual CPeopleDataManager* GetPeopleManager() const = 0;
    virtual CFitTestDataManager* GetFitTestManager() const = 0;
    virtual CProtocolDataManager* GetProtocolManager() const = 0;
    virtual CRespDataManager* GetRespManager() const = 0;

    // The registered frame; null when there is none.
    static CDeleteDuplicatesHost* Get();
    static void Set(CDeleteDuplicatesHost* host);
};
