#pragma once
// Dialog 39: the settings an older instrument uses when it tests on its own (mask sample time of 12
// exercises, the purge and sample times, the pass levels of 11 locations), taken from a protocol,
// from the instrument or from the factory defaults, and sent with the older family's setters.
#include <memory>

#include "platform/ui/Afxwin.h"

class CAmbrixState;
class CInstrumentControl;
class CInstrumentHost;
class CProtocolDataManager;
struct TY_PROTOCOL;

class CStandAloneSettingsDlg : public CDialog {
public:
    enum { IDD = 39 };
    enum { kProtocolSource = 0, kInstrumentSource = 1, kFactorySource = 2 };
    static constexpr int kExercises = 12;
    static constexpr int kLocations = 11;
    // Shown instead of the settings while the N95 accessory is attached.
    static constexpr const char* kAccessoryRefusal =
        "The Ambrix stand-alone settings may not be\nmodified when the N95-Vantor is attached to\n"
        "the Ambrix.\n\nPlease disconnect the N95-Vantor.";

    explicit CStandAloneSettingsDlg(CInstrumentHost* pHost, CWnd* pParent = nullptr);
    ~CStandAloneSettingsDlg() override = default;

    // Sends the fields; TRUE when the times were all set.
    BOOL Send();

    CString m_strMaskSample[kExercises];
    CString m_strTotalTime[kExercises];
    CString m_strAmbientPurge;
    CString m_strAmbientSample;
    CString m_strMaskPurge;
    CString m_strServiceDate;
    CString m_strSerialNumber;
    CString m_strPassLevel[kLocations];
    CString m_strN95PassLevel[kLocations];
    CString m_strProtocolName;
    int m_nSource = kInstrumentSource;

    std::shared_ptr<CInstrumentControl> m_pInstrument;
    CAmbrixState* m_pState = nullptr;
    CProtocolDataManager* m_pProtocolMgr = nullptr;
    TY_PROTOCOL* m_pProtocol = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnProtocolSource();
    void OnInstrumentSource();
    void OnFactorySource();
    void OnSelectProtocol();
    void OnChangeField(UINT id);
    void OnLeaveField(UINT id);
    void OnSend();
    void OnExit();

    DECLARE_MESSAGE_MAP()

private:
    void ChooseSource(int source);
    void LoadSource();
    void LoadProtocol();
    void LoadInstrument();
    void LoadFactory();
    void Recompute();
    void ShowTexts();
    BOOL SendMaskSampleTimes();
    BOOL SendTime(const CString& text, int low, int high, BOOL (CInstrumentControl::*setter)(UINT),
                  LPCTSTR rangeMessage, const CString& failMessage);
    void SendPassLevels();

    CInstrumentHost* m_pHost;
    BOOL m_bShowing = FALSE;
};
