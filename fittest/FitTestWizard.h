#pragma once
// The fit-test wizard: step 1 the person, step 2 the respirator, step 3 the protocol information,
// step 4 the test runner or manual entry. A step hands its choices on through the main frame's current
// records and ends with the step that follows (Next, Back, New Test) or none (Exit). RunFitTestWizard
// opens each following step only after the one before has closed, so that going back and forth any
// number of times keeps one step open and the call stack flat.
enum class EWizardStep {
    End,
    Person,
    Respirator,
    ProtocolInfo,
    TestRunner,
    ManualEntry,
    NewTest,  // the wizard ends and the Fit Test command starts it again
};

// Runs the steps from the first one until a step ends the wizard.
void RunFitTestWizard(EWizardStep first = EWizardStep::Person);
