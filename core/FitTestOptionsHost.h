#pragma once
// What the global options dialog needs of the main frame: the Select Active Database dialog, opened
// as from the menu, and rebuilding the data managers, the current records and the options themselves
// after the active database may have changed. The main frame implements it and registers itself when
// it is built.
class CFitTestOptionsHost {
public:
    virtual ~CFitTestOptionsHost() = default;

    virtual void SelectActiveDatabase() = 0;
    virtual void CreateDataObjects() = 0;

    // The registered host; none while no main frame exists.
    static CFitTestOptionsHost* Get();
    static void Set(CFitTestOptionsHost* host);
};
