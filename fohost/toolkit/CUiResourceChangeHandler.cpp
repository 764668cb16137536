/*
 * Ties each handler object's registration with CUiResource to its lifetime: every constructor
 * registers `this` and the destructor unregisters it.
 */
#include "fohost/toolkit/CUiResourceChangeHandler.h"

#include "fohost/toolkit/CUiResource.h"

namespace ZR {

CUiResourceChangeHandler::CUiResourceChangeHandler()
{
    CUiResource::instance()->addChangeHandler(this);
}

// A copy registers itself as a new handler. Assignment leaves both registrations as they are.
CUiResourceChangeHandler::CUiResourceChangeHandler(const CUiResourceChangeHandler&)
{
    CUiResource::instance()->addChangeHandler(this);
}

CUiResourceChangeHandler::~CUiResourceChangeHandler()
{
    CUiResource::instance()->removeChangeHandler(this);
}

} // namespace ZR
