#pragma once

// The dockable-widget base lives with the widget toolkit; this header lets the ordering widgets and their
// users name it from the ordering library as well.
#include "fohost/toolkit/IDockableWidget.h"
