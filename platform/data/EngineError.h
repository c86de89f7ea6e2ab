#pragma once
#include <stdexcept>
#include <string>

// A database error: the driver's text and its SQL state.
class CEngineError : public std::runtime_error {
public:
    CEngineError(const std::string& text, const char* state = "HY000") : std::runtime_error(text), m_state(state) {}
    // A value of one type met where another is needed: a text read as a date, compared with a number.
    static CEngineError TypeMismatch() { return CEngineError("Data type mismatch in criteria expression.", "22018"); }
    const char* State() const { return m_state.c_str(); }

private:
    std::string m_state;
};
