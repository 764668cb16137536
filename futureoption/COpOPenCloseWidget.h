#pragma once

#include "futureoption/IBaseOpenCloseWidget.h"

#include <QString>
#include <QVector>
#include <QtGlobal>
#include <string>

namespace TC {

// The open/close page of the standard layout ("Vennor风格"): instrument and price ladder, base price, total in
// lots, percent or money with percent buttons, parameter table, open/close buttons. Its settings persist in one
// parameter string of nine ";"-separated fields:
//   0 instrument code, 1 buttons bar, 2 parameter table, 3 total (whole number), 4 base price text,
//   5 rate reference, 6 checked percent button (-1 none), 7 total unit, 8 order form sizing.
// Fields that cannot be read (missing, empty where a number is due, not a number, unknown unit) leave the
// current setting as it is; an empty base price is restored as no price. An instrument code holding a
// separator of the parameter levels ("|", "/", ";") is not written.
class COpOPenCloseWidget : public IBaseOpenCloseWidget
{
    Q_OBJECT
public:
    explicit COpOPenCloseWidget(QWidget* parent);

    void setParam(const QString& param);
    QString param() const;

    void setSelectedAccounts(QVector<QString> accounts) override;
    void updateTradingEnabled() override;

    bool handleEvent(int event, int source, int value, QString text, void* data) override;

    // Quantity aids: lots from a percentage of the can-order volume, of the funds or of the product's net value.
    int getPercentVolume(std::string accountKey, qpservice::EOperationType operation) const override;
    double getPercentRate() const override;
    bool isSplitVisible() const override;
    bool isNetValuePercent() const override;
    // Rewrites the total cell from the checked percent button: the percentage itself in unit "%", otherwise the
    // lots (or their money amount) the selected accounts get from it.
    void updatePercentToQuantityCell();

protected:
    const char* logClassName() const override;
    const char* logSourceName() const override;
    // The total is the accounts' own lots in "%".
    bool sumsAccountVolumes() const override;
    void followOperationInTotal() override;

private:
    void createUi();
    // Events 115 (edit finished, logged) and 119 (value changed) of the total cell.
    void handleTotalCellEdit(int event);
    void handleUnitChanged();
};

} // namespace TC
