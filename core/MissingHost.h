#pragma once
// A subsystem asked for a host that the application's top never registered: a wiring fault. A debug
// build stops at once, naming the host; a release build says so on standard error (once per host)
// and goes on with a stand-in (the working folder's INI, no database), on which the operation
// fails cleanly.
void ReportMissingHost(const char* hostName);

// The registered host; else the missing one reported and the stand-in of type TStandIn.
template <class TStandIn, class THost>
THost& RegisteredHostOr(THost* registered, const char* hostName)
{
    if (registered)
        return *registered;
    ReportMissingHost(hostName);
    static TStandIn standIn;
    return standIn;
}
