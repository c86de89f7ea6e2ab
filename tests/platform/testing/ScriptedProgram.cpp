// A small program for the whole-program script tests: a modal dialog inside InitInstance, then a
// main frame whose Exit asks before it closes.
#include "../ui/TestDialogs.h"
#include "platform/testing/UiScript.h"

using namespace uitest;

namespace {
const bool registered = RegisterTestTemplates();

class CAskFrame : public CFrameWnd {
public:
    // New opens the form again, modally.
    void OnFileNew()
    {
        CFormDlg dlg;
        dlg.DoModal();
    }
    // Open posts New, as a dialog that hands over to another command does.
    void OnFileOpen() { PostMessage(WM_COMMAND, ID_FILE_NEW); }
    // Save is never enabled; Close does nothing.
    void OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnFileSave() {}
    void OnFileClose() {}
    void OnClose()
    {
        if (AfxMessageBox("Exit Tavolen Application?", MB_YESNO | MB_ICONQUESTION) == IDYES)
            CFrameWnd::OnClose();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAskFrame, CFrameWnd)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

class CScriptedApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        CFormDlg dlg;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        AfxMessageBox(CString("Hello ") + dlg.m_strName);
        auto* frame = new CAskFrame;
        if (!frame->LoadFrame(5))
            return FALSE;
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        return TRUE;
    }
} theApp;
}  // namespace

int main(int argc, char** argv)
{
    tav::testing::UseUiScriptFromEnvironment();
    return AfxWinMain(argc, argv);
}
