#pragma once

namespace ZR {

// Notified when the UI scale or theme of the terminal changes. Every handler is registered with
// CUiResource for its whole lifetime, so that CUiResource::setScale reaches it.
class CUiResourceChangeHandler
{
public:
    CUiResourceChangeHandler();
    CUiResourceChangeHandler(const CUiResourceChangeHandler& other);
    CUiResourceChangeHandler& operator=(const CUiResourceChangeHandler&) = default;
    virtual ~CUiResourceChangeHandler();
    virtual void scaleChanged() {}
};

} // namespace ZR
