#pragma once
// Texts a user may type, or a stored row may hold, that an INI file must give back exactly: each is
// one way a read could change it (quotes at both ends, blanks around it, a comment or key mark, a
// character outside ASCII), and a plain text that is written as it always was. None is longer than
// ten characters, and none has a lower-case letter, so that each fits every field that takes text.
#include <string>
#include <vector>

namespace tav::test {

inline const std::vector<std::string>& TextsThroughIni()
{
    static const std::vector<std::string> texts = {
        "\"QUOTED\"", "'SQ'", "  LEAD", "TRAIL  ", " SP ", "\"Q\"", "\"A\" \"B\"", "\"\"", "\"", "A;B", ";SEMI",
        "X=Y", "=EQ", "#HASH", "Z\xC3\x9CRICH \xC3\x84\xC3\x96", " \xC3\x84 ", "PLAIN",
    };
    return texts;
}

}  // namespace tav::test
