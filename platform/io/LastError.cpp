/*
 * Keeps a last error code for each thread and turns codes into message texts. SetLastError and
 * GetLastError share the thread's slot, while SystemMessageText works only from the code it is
 * given and a fixed table, so asking for a text does not disturb the slot.
 */
#include "platform/io/LastError.h"

#include <map>

namespace {
// Each thread starts at 0 and sees only its own value, so no lock is needed and a failure in one
// thread cannot replace the code another is about to read. Reading does not clear it; the code
// stays until the same thread sets another.
thread_local DWORD t_lastError = 0;

const std::map<DWORD, const char*>& Texts()
{
    // Built once, on the first call, and constant afterwards, so threads can search it together
    // without a lock. The texts carry no line ending, because SystemMessageText adds it; a new
    // entry must leave it out too.
    static const std::map<DWORD, const char*> texts = {
        {0, "The operation completed successfully."},
        {2, "The system cannot find the file specified."},
        {3, "The system cannot find the path specified."},
        {5, "Access is denied."},
        {6, "The handle is invalid."},
        {31, "A device attached to the system is not functioning."},
        {87, "The parameter is incorrect."},
        {111, "The file name is too long."},
        {121, "The semaphore timeout period has expired."},
        {232, "The pipe is being closed."},
        {10004, "A blocking operation was interrupted by a call to WSACancelBlockingCall."},
        {10009, "The file handle supplied is not valid."},
        {10013, "An attempt was made to access a socket in a way forbidden by its access permissions."},
        {10022, "An invalid argument was supplied."},
        {10024, "Too many open sockets."},
        {10035, "A non-blocking socket operation could not be completed immediately."},
        {10036, "A blocking operation is currently executing."},
        {10037, "An operation was attempted on a non-blocking socket that already had an operation in progress."},
        {10038, "An operation was attempted on something that is not a socket."},
        {10048, "Only one usage of each socket address (protocol/network address/port) is normally permitted."},
        {10049, "The requested address is not valid in its context."},
        {10050, "A socket operation encountered a dead network."},
        {10051, "A socket operation was attempted to an unreachable network."},
        {10053, "An established connection was aborted by the software in your host machine."},
        {10054, "An existing connection was forcibly closed by the remote host."},
        {10055, "An operation on a socket could not be performed because the system lacked sufficient buffer space or because a queue was full."},
        {10056, "A connect request was made on an already connected socket."},
        {10057, "A request to send or receive data was disallowed because the socket is not connected and (when sending on a datagram socket using a sendto call) no address was supplied."},
        {10058, "A request to send or receive data was disallowed because the socket had already been shut down in that direction with a previous shutdown call."},
        {10060, "A connection attempt failed because the connected party did not properly respond after a period of time, or established connection failed because connected host has failed to respond."},
        {10061, "No connection could be made because the target machine actively refused it."},
        {10064, "A socket operation failed because the destination host was down."},
        {10065, "A socket operation was attempted to an unreachable host."},
        {10093, "Either the application has not called WSAStartup, or WSAStartup failed."},
        {11001, "No such host is known."},
    };
    return texts;
}
}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace tav::io {
CString SystemMessageText(DWORD code)
{
    const auto found = Texts().find(code);
    // Code 5 gives "Access is denied." followed by "\r\n". Code 1 is not in the table and gives an
    // empty string without a line ending, so a caller can test for emptiness and supply its own
    // wording.
    return found == Texts().end() ? CString() : CString(found->second) + "\r\n";
}
}  // namespace tav::io
