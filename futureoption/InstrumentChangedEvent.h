#pragma once

namespace TC {

// Delivered up the parent chain by an open/close page or the traditional form whose instrument changed:
// (kInstrumentChangedEvent, 0, 0, code). The panel answers it by announcing the instrument of the page shown.
constexpr int kInstrumentChangedEvent = 1384;

} // namespace TC
