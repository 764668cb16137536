#pragma once

#include <QString>
#include <QVector>
#include <optional>
#include <string>

namespace TC {

class CCodeOrderParamTable;
class COpAccountsWidget;

// What the person ticked, typed and chose on an open/close page, read once when a press or a split preview
// starts; the order path works from it and never reaches into the page. An optional field is empty when the page
// has no such child.
struct SOrderEntry
{
    QVector<QString> selectedAccounts;
    std::string commandKey;
    // The instrument code of the price list.
    std::optional<QString> listedCode;
    // The base-price cell: its value (kNoValue when empty) and its text as typed.
    std::optional<double> enteredPrice;
    QString enteredPriceText;
    // The total cell's value (kNoValue when empty) and whether its unit is "%".
    std::optional<double> total;
    bool percentUnit = false;
    // The buttons bar's hedge flag (speculation without bar) and its type.
    int hedgeFlag = 49;
    std::optional<int> barType;

    // The children an order is priced and sized through; null when the page has none. The assembly sets the
    // table to the order's operation while it prices the records and gives it its own back afterwards.
    CCodeOrderParamTable* paramTable = nullptr;
    const COpAccountsWidget* accountsWidget = nullptr;
};

} // namespace TC
