#include "core/FatalError.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/Time.h"
#include "platform/ui/Afxwin.h"

void AppendDebugLog(const CString& text)
{
    std::FILE* log = std::fopen("DEBUG.LOG", "ab");
    if (!log)
        return;  // the report is lost; the program ends all the same
    std::fwrite(text.c_str(), 1, static_cast<size_t>(text.GetLength()), log);
    std::fclose(log);
}

namespace {
std::function<void(const CString&)>& LastWords()
{
    static std::function<void(const CString&)> lastWords;
    return lastWords;
}
}  // namespace

void CFatalError::SetLastWords(std::function<void(const CString& message)> lastWords)
{
    LastWords() = std::move(lastWords);
}

void CFatalError::ReportAndExit(int mode, CString message)
{
    if (LastWords())
        LastWords()(message);
    const CString stamp = CTime::GetCurrentTime().Format("%H:%M:%S on %m/%d/%Y");
    if (mode == 1)
        AppendDebugLog(stamp + message);
    else
        AfxMessageBox(" no specific error information!");
    AfxMessageBox(message);
    // A fatal error is a failure: the process ends without clean-up and reports it.
    std::_Exit(EXIT_FAILURE);
}
