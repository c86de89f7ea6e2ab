#pragma once
// CIniFile: a whole INI file read into memory, section by section; sections can be deleted.
#include <vector>

#include "platform/base/String.h"

class CIniFile {
public:
    struct CSection {
        CString m_strName;
        CStringArray m_keys;
        CStringArray m_values;  // value i belongs to key i
    };

    explicit CIniFile(const CString& path);

    // Index of the first section of that name, compared ignoring case; -1 when there is none.
    int FindSection(const CString& name) const;
    // Removes the section from the file and from memory; its former index, or -1 when there is none.
    int DeleteSection(const CString& name);
    // Every change is written at once; there is nothing to flush.
    void Flush() {}

    const std::vector<CSection>& GetSections() const { return m_sections; }

private:
    static constexpr int kBufferSize = 8192;
    void Load();

    CString m_strPath;
    std::vector<CSection> m_sections;
};
