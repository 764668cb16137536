#pragma once

// A quote as the entries of FIX market data (NoMDEntries, 268), and back: what fo-exchange sends in a snapshot
// (W) and its incremental refreshes (X), and what the terminal applies to its quotes. Each book level is one
// entry by position (MDEntryPositionNo 290, 1 = best): MDEntryType 269 (0 bid, 1 offer, 2 trade), MDEntryPx
// 270, MDEntrySize 271; in a refresh MDUpdateAction 279 (0 new, 1 change, 2 delete).

#include "fohost/records/CPriceData.h"
#include "venue/fix/CFixEndpoint.h"

#include <string>
#include <vector>

namespace fo {
namespace mdentries {

constexpr int kNoMDEntries = 268;
constexpr int kMDEntryType = 269;
constexpr int kMDEntryPx = 270;
constexpr int kMDEntrySize = 271;
constexpr int kMDUpdateAction = 279;
constexpr int kMDEntryPositionNo = 290;
constexpr int kMDReqID = 262;
constexpr int kSubscriptionRequestType = 263;
constexpr int kMarketDepth = 264;
constexpr int kMDUpdateType = 265;
constexpr int kNoMDEntryTypes = 267;
constexpr int kNoRelatedSym = 146;
constexpr int kMDReqRejReason = 281;

// The whole book and the last price, for a snapshot.
std::vector<fixwire::Fields> snapshotOf(const TC::CPriceData& quote);
// What changed from `before` to `after`, for a refresh; every entry also gets `instrument` (Symbol, exchange).
std::vector<fixwire::Fields> changesOf(const TC::CPriceData& before, const TC::CPriceData& after,
                                       const fixwire::Fields& instrument);
// Applies one entry of a snapshot or a refresh; false when the entry is not one of the shapes above.
bool apply(const fixwire::Fields& entry, TC::CPriceData& quote);
// Clears the book and the last price, before a snapshot is applied.
void clearBook(TC::CPriceData& quote);

} // namespace mdentries
} // namespace fo
