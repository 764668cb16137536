#pragma once

#include <string>

namespace qpservice {

// Base of the terminal's data records.
class IData
{
public:
    virtual ~IData() = default;
    // Identity of the record among its kind (an account key, an instrument key, ...).
    virtual std::string getKey() const = 0;
};

} // namespace qpservice
