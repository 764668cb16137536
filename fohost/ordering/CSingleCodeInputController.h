#pragma once

namespace TC {

// Interface of widgets that take a single instrument code as their input.
class CSingleCodeInputController
{
public:
    virtual ~CSingleCodeInputController() = default;
};

} // namespace TC
