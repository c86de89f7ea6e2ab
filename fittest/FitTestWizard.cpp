/*
 * Opens the wizard's dialogs one after another, each chosen by the step the one before reported
 * when it closed. A new test is not started inside the loop: it is sent as a command once the last
 * dialog is gone.
 */
#include "fittest/FitTestWizard.h"

#include "fittest/FitTestHost.h"
#include "fittest/ManualEntryDlg.h"
#include "fittest/ProtocolInfoDlg.h"
#include "fittest/RunTestDlg.h"
#include "fittest/SelectPersonDlg.h"
#include "fittest/SelectRespiratorDlg.h"

namespace {

template <class TDialog>
EWizardStep RunStep()
{
    // The result of DoModal is not used; the dialog object outlives its window, so the step can
    // still be read from it.
    TDialog dialog;
    dialog.DoModal();
    return dialog.GetNextStep();
}

EWizardStep RunOneStep(EWizardStep step)
{
    switch (step) {
    case EWizardStep::Person: return RunStep<CSelectPersonDlg>();
    case EWizardStep::Respirator: return RunStep<CSelectRespiratorDlg>();
    case EWizardStep::ProtocolInfo: return RunStep<CProtocolInfoDlg>();
    case EWizardStep::ManualEntry: return RunStep<CManualEntryDlg>();
    case EWizardStep::TestRunner: return RunStep<CRunTestDlg>();
    // A step without a dialog of its own ends the wizard.
    default: return EWizardStep::End;
    }
}

}  // namespace

void RunFitTestWizard(EWizardStep first)
{
    EWizardStep step = first;
    while (step != EWizardStep::End && step != EWizardStep::NewTest)
        step = RunOneStep(step);
    if (step == EWizardStep::NewTest)
        CFitTestHost::Get().SendFitTestCommand();
}
