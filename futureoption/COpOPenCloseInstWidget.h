#pragma once

#include "futureoption/IBaseOpenCloseWidget.h"

#include <QString>
#include <QVector>
#include <string>

namespace TC {

// The open/close page of the institutional layout ("机构风格"). Instead of percent buttons it offers a volume
// policy ("下单类型"): a lot count, a money amount, a percentage of a reference (positions, net value, funds,
// can-order volume), or a target (position, market value, equity, funds) that each account's order adjusts
// to. Percentages and targets are worked out per account; lots and money are split over the accounts.
// Command batches carry the chosen policy and the entered total as options 2001 and 2002.
class COpOPenCloseInstWidget : public IBaseOpenCloseWidget
{
    Q_OBJECT
public:
    explicit COpOPenCloseInstWidget(QWidget* parent);

    // The combo, the cells' edits and unit switches; the events every page handles go to the base.
    bool handleEvent(int event, int source, int value, QString text, void* data) override;
    void updateTradingEnabled() override;

    // Eight fields joined with ";": instrument, buttons bar, parameter table, total, price, total unit,
    // order form sizing, volume policy.
    void setParam(const QString& text);
    QString param() const;

    void setSelectedAccounts(QVector<QString> accounts) override;
    int getPercentVolume(std::string accountKey, qpservice::EOperationType operation) const override;
    double getPercentRate() const override;
    bool isSplitVisible() const override;
    bool isNetValuePercent() const override;
    // The total cell takes the unit of the volume policy in force; the code is not looked at.
    void syncTotalUnit(QString code) override;

protected:
    const char* logClassName() const override;
    const char* logSourceName() const override;
    // The total is the accounts' own lots whenever the split column is hidden.
    bool sumsAccountVolumes() const override;
    bool isZeroTotalExempt() const override;
    void fillCommandBatchExtras(TC::CPlaceCommandParameter& batch) const override;
    void applyCommandVolume(const qpservice::COrderCommand& command, qint64 orderableLots) override;

private:
    // What the policies of one account are worked out from, besides the percentage basis.
    struct SHoldings
    {
        qint64 volume = 0;         // lots held in the instrument
        qint64 todayVolume = 0;    // of which opened today
        double marketValue = 0.0;  // market value of those positions
    };
    // The lots a policy asks of one account before the can-order cap, and whether the policy adjusts the
    // account toward a target it may already have reached.
    struct SPolicyVolume
    {
        double volume = 0.0;
        bool adjust = false;
    };

    void createUi();
    void createOrderTypeChoice();

    // The volume policy in force (qpservice::EOrderRateType); 1 without the combo.
    int volumePolicy() const;
    // Selects the policy's item; a policy the combo does not offer leaves the choice as it is.
    void selectVolumePolicy(int policy);
    // The total cell's value; the largest double when the cell is empty or missing.
    double totalValue() const;
    void handleTotalCellEdit(int event);
    // After the total cell's unit changed (by the unit menu or with the volume policy): the split column's
    // visibility and the order form's quantity and sizing follow it.
    void showTotalUnit();

    SPolicyVolume policyVolume(int policy, const std::string& accountKey, qpservice::EOperationType operation,
                               const SPercentBasis& basis) const;
    SPolicyVolume targetPositionVolume(qint64 target, const SHoldings& holdings) const;
    SPolicyVolume targetShareVolume(double rate, double current, double netValue, bool increase,
                                    const SPercentBasis& basis) const;
    static SHoldings holdingsOf(const SPercentBasis& basis);
    void showVolumeTip(const SPolicyVolume& policy, double canOrder, int result) const;
};

} // namespace TC
