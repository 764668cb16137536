/*
 * Maps trader, order and operation types to the choices the ordering widgets offer.
 * getVolumePolicyList filters one fixed policy table, and getOrderTypeList labels its entries with
 * orderTypeText.
 */
#include "fohost/ordering/OrderingFunctions.h"

namespace TC {

namespace {

// The only trader type that gets the full policy table.
constexpr int kInstitutionalTraderType = 2;

bool isTargetPolicy(int policy)
{
    // Target policies, dropped for algorithmic order types.
    return policy == 6 || policy == 7 || policy == 8 || policy == 9 || policy == 16;
}

} // namespace

QList<QPair<int, QString>> getVolumePolicyList(int traderType, bool basicOnly, int orderType)
{
    static const QList<QPair<int, QString>> institutionalPolicies = {
        {0, QString::fromUtf8("按手数")},        {1, QString::fromUtf8("按金额")},
        {2, QString::fromUtf8("持仓比例")},      {13, QString::fromUtf8("今仓比例")},
        {3, QString::fromUtf8("净值比例")},      {4, QString::fromUtf8("可用比例")},
        {5, QString::fromUtf8("资金比例")},      {15, QString::fromUtf8("权益比例")},
        {6, QString::fromUtf8("目标持仓")},      {7, QString::fromUtf8("目标金额")},
        {8, QString::fromUtf8("目标市值比例")},  {9, QString::fromUtf8("目标权益比例")},
        {16, QString::fromUtf8("目标资金比例")},
    };
    // Relies on the two basic policies coming first in the table.
    const int basicCount = 2;   // "按手数", "按金额"

    // basicOnly or a non-institutional trader wins before the order type is looked at.
    if (basicOnly || traderType != kInstitutionalTraderType)
        return institutionalPolicies.mid(0, basicCount);
    // E.g. orderType -1 is not algorithmic, so all 13 policies are returned.
    if (!isAlgorithmOrderType(orderType))
        return institutionalPolicies;

    QList<QPair<int, QString>> policies;
    // Keeps table order: 13 entries minus the 5 target policies leave 8.
    for (const auto& policy : institutionalPolicies) {
        if (!isTargetPolicy(policy.first))
            policies.append(policy);
    }
    return policies;
}

int getFutureBarType(int operationType)
{
    switch (operationType) {
    case 5:
    case 2: return kSpecBarCloseToday;
    case 4:
    case 1: return kSpecBarTwoKey;
    default: return kSpecBarNormal;
    }
}

bool isAlgorithmOrderType(int orderType)
{
    return orderType == kOrderTypeTwap || orderType == kOrderTypeVwap;
}

QList<QPair<int, QString>> getOrderTypeList(int algorithmFilter)
{
    QList<QPair<int, QString>> orderTypes;
    for (int orderType : {kOrderTypeMargin, kOrderTypeFullValue})
        orderTypes.append({orderType, orderTypeText(orderType)});
    // E.g. filter 3 gives four entries ending TWAP, VWAP; filter 0 gives only the first two.
    if (algorithmFilter & kAlgorithmTwap)
        orderTypes.append({kOrderTypeTwap, orderTypeText(kOrderTypeTwap)});
    if (algorithmFilter & kAlgorithmVwap)
        orderTypes.append({kOrderTypeVwap, orderTypeText(kOrderTypeVwap)});
    return orderTypes;
}

QString orderTypeText(int orderType)
{
    switch (orderType) {
    case kOrderTypeMargin: return QString::fromUtf8("保证金");
    case kOrderTypeFullValue: return QString::fromUtf8("全额");
    case kOrderTypeTwap: return QString::fromUtf8("TWAP算法");
    case kOrderTypeVwap: return QString::fromUtf8("VWAP算法");
    default: return QString();
    }
}

} // namespace TC
