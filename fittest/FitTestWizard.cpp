#include "fittest/FitTestWizard.h"

#include "core/NotAvailable.h"
#include "fittest/FitTestHost.h"
#include "fittest/ManualEntryDlg.h"
#include "fittest/ProtocolInfoDlg.h"
#include "fittest/SelectPersonDlg.h"
#include "fittest/SelectRespiratorDlg.h"

namespace {

template <class TDialog>
EWizardStep RunStep()
{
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
    case EWizardStep::TestRunner:
        // Until the runner exists, the operator comes back to step 3 and may choose manual entry.
        ShowNotAvailable("The test runner");
        return EWizardStep::ProtocolInfo;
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
        CFitTestHost::Get()->SendFitTestCommand();
}
