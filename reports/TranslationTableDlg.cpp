/*
 * Builds its dialog from the label table: one caption and one edit field for each entry. Opening
 * loads the texts from the language file named first in the main INI, and Save writes the whole
 * set back to that same file. The Save button doubles as the mark for unsaved edits: it is enabled
 * by a change and disabled after loading and saving.
 */
#include "reports/TranslationTableDlg.h"

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "platform/base/Profile.h"
#include "reports/LanguageLabels.h"

namespace {
// The layout has two columns, so the label count must be even; an odd last label would land on top
// of the first one in the right column.
constexpr int kRows = NUM_LANGUAGE_LABELS / 2;
constexpr int kRowHeight = 15;
constexpr int kTop = 8;

// Runs during static initialisation, so the label table must be ready by then. With 32 labels
// there are 16 rows: label 17 goes to the right column at y = 8 + 1 * 15 = 23, and the buttons sit
// at 8 + 240 + 8 = 256.
std::vector<DialogControl> Controls()
{
    std::vector<DialogControl> controls;
    for (int i = 0; i < NUM_LANGUAGE_LABELS; ++i) {
        const int x = i < kRows ? 8 : 222;
        const int y = kTop + (i % kRows) * kRowHeight;
        controls.push_back({DlgCtl::RText, IDC_STATIC, LANGUAGE_LABELS[i].szCaption, {x, y + 2, 84, 10}});
        controls.push_back({DlgCtl::EditText, LANGUAGE_LABELS[i].nEditID, "", {x + 88, y, 110, 13},
                            ES_AUTOHSCROLL | WS_TABSTOP});
    }
    const int buttonsAt = kTop + kRows * kRowHeight + 8;
    controls.push_back({DlgCtl::DefPushButton, CTranslationTableDlg::IDC_SAVE, "&Save", {318, buttonsAt, 50, 14}, WS_TABSTOP});
    controls.push_back({DlgCtl::PushButton, CTranslationTableDlg::IDC_EXIT, "&Exit", {374, buttonsAt, 50, 14}, WS_TABSTOP});
    return controls;
}

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CTranslationTableDlg::IDD,
    "Translation Table for Fit Test Report",
    432,
    kTop + kRows * kRowHeight + 30,
    DialogFont{},
    Controls(),
});
}  // namespace

// Edit numbers from the label table must lie within this range, or typing in them will not enable
// Save.
BEGIN_MESSAGE_MAP(CTranslationTableDlg, CDialog)
    ON_CONTROL_RANGE(EN_CHANGE, 943, 978, OnEditChange)
    ON_BN_CLICKED(CTranslationTableDlg::IDC_SAVE, OnSave)
    ON_BN_CLICKED(CTranslationTableDlg::IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CTranslationTableDlg::CTranslationTableDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

BOOL CTranslationTableDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strFile = CAppHost::Get().GetStartDir() + ENGLISH_LANGUAGE_INI_FILE_NAME;
    char text[256] = {};
    GetPrivateProfileString("SelLangIni", "FileName1", "", text, sizeof text, CAppHost::Get().GetIniPath());
    // The English file set above is used only when the main INI names no file.
    if (text[0] != '\0')
        m_strFile = text;
    for (const TY_LANGUAGE_LABEL& label : LANGUAGE_LABELS) {
        GetPrivateProfileString(LANGUAGE_SECTION, label.szKey, label.szTableDefault, text, sizeof text, m_strFile);
        SetDlgItemText(static_cast<int>(label.nEditID), text);
    }
    // Must follow the loop, since setting the texts raises the same change notice as typing and
    // would enable Save.
    GetDlgItem(IDC_SAVE)->EnableWindow(FALSE);
    return TRUE;
}

void CTranslationTableDlg::OnEditChange(UINT)
{
    GetDlgItem(IDC_SAVE)->EnableWindow(TRUE);
}

void CTranslationTableDlg::OnSave()
{
    // Writes each text, changed or not, so defaults shown for missing keys end up in the file as
    // well.
    for (const TY_LANGUAGE_LABEL& label : LANGUAGE_LABELS) {
        CString text;
        GetDlgItemText(static_cast<int>(label.nEditID), text);
        WriteProfileText(LANGUAGE_SECTION, label.szKey, text, m_strFile);
    }
    GetDlgItem(IDC_SAVE)->EnableWindow(FALSE);
}
