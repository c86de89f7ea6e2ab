#include "core/FrameHost.h"

#include "core/MissingHost.h"

namespace {

// What a release build goes on with when no frame registered: no bold font, no status box, the
// labels left in the INI, no dialogs of the frame and nothing to rebuild.
class CNoFrameHost : public CFrameHost {
public:
    std::shared_ptr<CFont> GetBoldFont(int) override { return nullptr; }
    BOOL IsStatusMessageShown() override { return FALSE; }
    void SetStatusMessageShown(BOOL) override {}
    void LoadCustomLabels() override {}
    BOOL SaveCustomLabels(const CString*) override { return TRUE; }
    void SelectActiveDatabase() override {}
    int InitFrameObjects() override { return 0; }
    void CreateDataObjects() override {}
    void ShowCardOptions() override {}
};

CFrameHost* g_host = nullptr;

}  // namespace

CFrameHost& CFrameHost::Get() { return RegisteredHostOr<CNoFrameHost>(g_host, "frame host (CFrameHost)"); }

void CFrameHost::Set(CFrameHost* host) { g_host = host; }
