#pragma once
#include <cstring>
#include <stdexcept>
#include <string>

// A database error: the driver's text and its SQL state.
class CEngineError : public std::runtime_error {
public:
    CEngineError(const std::string& text, const char* state = "HY000") : std::runtime_error(text), m_state(state) {}
    // A value of one type met where another is needed: a text read as a date, compared with a number.
    static CEngineError TypeMismatch() { return CEngineError("Data type mismatch in criteria expression.", "22018"); }
    const char* State() const { return m_state.c_str(); }

    // A file operation the system refused, with its cause: "Could not copy 'A' to 'B': No space left on
    // device".
    static CEngineError FileFailure(const std::string& what, int error)
    {
        return CEngineError("Could not " + what + ": " + std::strerror(error));
    }
    // A folder that is not there (or is no folder), named as the user gave it.
    static CEngineError NotAValidPath(const std::string& path)
    {
        return CEngineError("'" + path + "' is not a valid path.  Make sure that the path name is spelled correctly and that "
                            "you are connected to the server on which the file resides.");
    }

private:
    std::string m_state;
};
