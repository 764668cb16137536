#pragma once

#include "fohost/records/CCanOrderNum.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <cfloat>

#include <optional>

namespace TC {

// The rows of the accounts widget: one listed account per row, with its selection, can-order numbers,
// split volume, weight and discount ratio. Selection, weights and discount ratios are kept by account key,
// so they survive a reload of the list and may be restored before the accounts are listed.
// Every lookup by key goes through a key -> row index: no operation scans the rows per account.
// setData() is the user's path (the view and its editors) and is reported through the user* signals; the
// other setters are the program's path and report nothing but the changed cells.
class COpAccountsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum EColumn {
        kColumnAccount = 0,       // account identifier, with the selection check box
        kColumnName,              // display text
        kColumnBuyOpen,           // can-order numbers, in the order of TC::CCanOrderNum
        kColumnSellOpen,
        kColumnSellCloseHis,
        kColumnBuyCloseHis,
        kColumnSellCloseToday,
        kColumnBuyCloseToday,
        kColumnSplit,             // split volume
        kColumnWeight,            // split weight, editable
        kColumnDiscount,          // discount ratio, editable; empty means none
        kColumnCount
    };

    // What the list shows of one account.
    struct AccountRow
    {
        // The account column shows the key: the account goes by it everywhere the trader reads it (blotter,
        // positions, funds, log, refusals); the name column beside it shows the name, or the broker's account id
        // when it has none.
        QString key;
        QString displayText;
        std::optional<CCanOrderNum> canOrderNum;
        double splitVolume = DBL_MAX;   // DBL_MAX (utils::kNoValue): no split value
    };

    explicit COpAccountsTableModel(QObject* parent = nullptr);
    ~COpAccountsTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Replaces the listed accounts (key, identifier, display text taken from `rows`). With `keepFigures`,
    // an account listed before keeps its can-order numbers and split volume.
    void resetAccounts(const QVector<AccountRow>& rows, bool keepFigures);
    // Updates the texts of a listed account or appends a new one; with `keepFigures` false its figures go.
    void upsertAccount(const AccountRow& row, bool keepFigures);
    void removeAccount(const QString& key);

    int rowOfKey(const QString& key) const { return m_rowOfKey.value(key, -1); }
    QString keyAt(int row) const;
    QVector<QString> keys() const;

    // Selection.
    bool isSelected(const QString& key) const { return m_selected.contains(key); }
    QVector<QString> selectedKeys() const;       // listed and selected, in display order
    QSet<QString> selection() const { return m_selected; }
    void setSelected(const QString& key, bool selected);
    void setSelection(const QSet<QString>& keys);
    void setSelectionLocked(bool locked);
    bool isSelectionLocked() const { return m_selectionLocked; }

    // Figures.
    void setCanOrderNum(const QString& key, const CCanOrderNum& record);
    std::optional<CCanOrderNum> canOrderNum(const QString& key) const;
    // Sets the split volumes of the listed accounts in `volumes`; with `replace`, every other account's split
    // volume is cleared. `decimals` (0..8) is the precision shown, `unit` follows the split column's title.
    void setSplitVolumes(const QHash<QString, double>& volumes, bool replace, const QString& unit, int decimals);
    // Changes whenever a split volume, the split unit or the listed rows may have changed: a caller that
    // remembers what it handed over can tell whether the column still shows exactly that.
    quint64 splitRevision() const { return m_splitRevision; }
    // Changes whenever the listed accounts or a weight may have changed (a reload of an account the list does
    // not show included): a caller that keeps accounts and weights it read can tell whether they still hold.
    quint64 accountsRevision() const { return m_accountsRevision; }
    double splitVolume(const QString& key) const;
    void clearFigures();

    // Weights (1.0 when not set) and discount ratios (none when not set), by key.
    double weight(const QString& key) const { return m_weights.value(key, 1.0); }
    QHash<QString, double> weights() const { return m_weights; }
    void setWeight(const QString& key, double weight);
    void setWeights(const QHash<QString, double>& weights);
    bool hasDiscountRatio(const QString& key) const { return m_discounts.contains(key); }
    double discountRatio(const QString& key) const { return m_discounts.value(key, 1.0); }
    QHash<QString, double> discountRatios() const { return m_discounts; }
    void setDiscountRatio(const QString& key, std::optional<double> ratio);
    void setDiscountRatios(const QHash<QString, double>& ratios);

    static bool isValidWeight(double weight);
    static bool isValidDiscountRatio(double ratio);

signals:
    // The user ticked or unticked an account.
    void userSelectionChanged();
    // The user edited a weight or a discount ratio.
    void userWeightsChanged();

private:
    void rebuildIndexFrom(int firstRow);
    void emitRowChanged(int row, int firstColumn, int lastColumn);
    void emitColumnChanged(int firstColumn, int lastColumn);
    QVariant displayValue(const AccountRow& row, int column) const;

    QVector<AccountRow> m_rows;
    QHash<QString, int> m_rowOfKey;
    QSet<QString> m_selected;
    QHash<QString, double> m_weights;
    QHash<QString, double> m_discounts;
    bool m_selectionLocked = false;
    QString m_splitUnit;
    int m_splitDecimals = 0;
    quint64 m_splitRevision = 0;
    quint64 m_accountsRevision = 0;
};

} // namespace TC
