#pragma once

#include <string>

namespace utils {

// An error a service fills in when it cannot do what it was asked; empty when none.
class QPError
{
public:
    const std::string& errorMsg() const { return m_errorMsg; }
    void setErrorMsg(const std::string& message) { m_errorMsg = message; }
    bool hasError() const { return !m_errorMsg.empty(); }

private:
    std::string m_errorMsg;
};

} // namespace utils
