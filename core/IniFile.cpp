/*
 * Reads an INI file into memory in two passes, first the section names and then the lines of each
 * section, with SplitList cutting up both from one reused buffer. FindSection searches that copy,
 * and DeleteSection changes the file and the copy together.
 */
#include "core/IniFile.h"

#include <cstring>
#include <new>

#include "platform/base/Exception.h"
#include "platform/base/Profile.h"

namespace {
// The NUL-separated entries of a list that ends with an empty entry.
std::vector<CString> SplitList(const char* list)
{
    std::vector<CString> entries;
    // "a\0bc\0\0" steps by 2, then by 3, and stops at the empty entry.
    for (const char* p = list; *p; p += std::strlen(p) + 1)
        entries.emplace_back(p);
    return entries;
}
}  // namespace

CIniFile::CIniFile(const CString& path) : m_strPath(path)
{
    if (!m_strPath.IsEmpty())
        Load();
}

void CIniFile::Load()
{
    std::vector<char> buffer;
    try {
        buffer.assign(kBufferSize, '\0');
    } catch (const std::bad_alloc&) {
        throw new CMemoryException;
    }
    GetPrivateProfileSectionNames(buffer.data(), kBufferSize, m_strPath);
    for (const CString& name : SplitList(buffer.data()))
        m_sections.push_back(CSection{name, {}, {}});
    for (CSection& section : m_sections) {
        std::fill(buffer.begin(), buffer.end(), '\0');
        GetPrivateProfileSection(section.m_strName, buffer.data(), kBufferSize, m_strPath);
        for (const CString& line : SplitList(buffer.data())) {
            const int eq = line.Find('=');
            // A line without '=' gets an empty key, so both arrays stay equally long; "A=b=c"
            // splits into "A" and "b=c".
            section.m_keys.Add(eq < 0 ? CString() : line.Left(eq));
            section.m_values.Add(eq < 0 ? line : line.Mid(eq + 1));
        }
    }
}

int CIniFile::FindSection(const CString& name) const
{
    for (size_t i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].m_strName.CompareNoCase(name) == 0)
            return static_cast<int>(i);
    return -1;
}

int CIniFile::DeleteSection(const CString& name)
{
    const int index = FindSection(name);
    if (index < 0)
        return -1;
    // A null key removes the whole section; this precedes the erase because the name is read from
    // the entry.
    WritePrivateProfileString(m_sections[static_cast<size_t>(index)].m_strName, nullptr, nullptr, m_strPath);
    m_sections.erase(m_sections.begin() + index);
    return index;
}
