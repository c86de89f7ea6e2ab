#pragma once
// What is known of the connected instrument. The command layer writes it; everything that needs
// the model, the accessory, the remote-control and data-stream flags or the stand-alone settings
// reads it.
#include "instrument/AmbrixModels.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/Wnd.h"

// A window object that never makes a window and handles no messages.
class CAmbrixState : public CWnd {
public:
    CAmbrixState() = default;
    ~CAmbrixState() override = default;

    BOOL SetDataStream(BOOL on) { m_bDataStream = on; return TRUE; }
    BOOL SetAccessoryAttached(BOOL attached) { m_bAccessoryAttached = attached; return TRUE; }
    BOOL SetAmbientPurgeTime(int seconds) { m_nAmbientPurge = seconds; return TRUE; }
    BOOL SetAmbientSampleTime(int seconds) { m_nAmbientSample = seconds; return TRUE; }
    BOOL SetMaskPurgeTime(int seconds) { m_nMaskPurge = seconds; return TRUE; }
    BOOL SetMaskSampleTime(int index, int seconds);
    BOOL SetPassLevel(int index, int level);
    BOOL SetSerialNumber(const CString& serialNumber) { m_strSerialNumber = serialNumber; return TRUE; }
    BOOL SetServiceRunTime(int runTime) { m_nServiceRunTime = runTime; return TRUE; }
    BOOL SetServiceMonth(int month) { m_nServiceMonth = static_cast<BYTE>(month); return TRUE; }
    BOOL SetServiceYear(int year) { m_nServiceYear = static_cast<BYTE>(year); return TRUE; }

    int GetPassLevel(int index) const;
    // What the model can do.
    const TY_AMBRIX_MODEL& Model() const { return AmbrixModel(m_nModel); }
    CString GetSerialNumber() const { return m_strSerialNumber; }

    int m_nModel = kAmbrixModels[0].nModel;
    BOOL m_bAccessoryAttached = FALSE;
    BOOL m_bRemoteControl = FALSE;
    BOOL m_bDataStream = FALSE;
    int m_nAmbientPurge = 0;
    int m_nAmbientSample = 0;
    int m_nMaskPurge = 0;
    int m_nMaskSample[13] = {};
    int m_nPassLevel[12] = {};
    CString m_strSerialNumber;
    int m_nServiceRunTime = 0;
    BYTE m_nServiceMonth = 0;
    BYTE m_nServiceYear = 0;
};
