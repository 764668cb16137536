#pragma once

#include "fohost/records/CCanOrderNum.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/toolkit/CBaseWidget.h"

#include <boost/shared_ptr.hpp>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

#include <map>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPoint;
class QTableView;

namespace TC {

class COpAccountsTableModel;

// The shared account list of the operation panel: the current user's accounts of the panel's broker type,
// each with a selection check box, its can-order numbers, its split volume, its split weight and its discount
// ratio, above a summary line.
//
// Events delivered on user actions only (a value set from code delivers nothing):
//   1176  the user chose a place for the list in the context menu ("账号列表位置"): p2 = 1, 2, 32 or 64
//   1179  the user ticked or unticked accounts (one at a time or with "全选"), p1 = p2 = 0
//   1183  the user edited a weight or a discount ratio, or chose another split type
class COpAccountsWidget : public ZR::CBaseWidget
{
    Q_OBJECT
public:
    // Events the widget delivers: its position chosen (kPositionEvent, 0, EPosition), a change of the ticked
    // accounts (kSelectionEvent, 0, 0) and a request to work the split out again (kRefreshSplitEvent, 0, 0).
    static constexpr int kPositionEvent = 1176;
    static constexpr int kSelectionEvent = 1179;
    static constexpr int kRefreshSplitEvent = 1183;

    // Places of the list offered by the context menu, as Qt alignment values.
    enum EPosition { kPositionLeft = 1, kPositionRight = 2, kPositionTop = 32, kPositionBottom = 64 };
    // Split types the user may choose (qpservice::EPositionType).
    enum ESplitType { kSplitByWeight = 0, kSplitEvenly = 1 };
    // Parts of the widget besides the list (second constructor argument, bit flags).
    enum ESection { kSectionToolBar = 1, kSectionSummary = 2 };
    // Row heights (first constructor argument).
    enum ERowStyle { kRowNormal = 0, kRowCompact = 1 };

    COpAccountsWidget(int rowStyle, int sections, int traderType, QWidget* parent);
    ~COpAccountsWidget() override;

    int traderType() const { return m_traderType; }

    // The operation tab (4001..4004) the list serves: the can-order and discount columns belong to the
    // open/close tab only. With `clearFigures`, a change of tab drops the can-order numbers and split volumes
    // of the previous operation.
    void setTradeOpType(int tradeOpType, bool clearFigures);
    int tradeOpType() const { return m_tradeOpType; }

    // Keys of all listed accounts, in display order.
    QVector<QString> getDisplayedAccounts() const;
    // Keys of the listed and selected accounts, in display order.
    QVector<QString> getSelectedAccounts() const;
    void setSelectedAccount(const QString& key, bool selected);

    // Reloads account `key` from the user configuration (listed, updated or removed), or every account when
    // `key` is empty. With `resetFigures`, the reloaded accounts lose their can-order numbers and split volumes.
    void refreshAccounts(const std::string& key, bool resetFigures);
    // Applies the user's account grouping: lists the user's accounts anew, in the user's order.
    void loadAccountGroupSettings();

    // The widget's settings: selection, weights, discount ratios, split type, independent orders, hidden
    // columns. The text holds none of "|", "/" and ";". setParam("") keeps the current settings (nothing
    // stored); any other text restores what it holds and resets what it does not.
    QString param() const;
    void setParam(const QString& param);

    void setCanOrderNum(const std::string& key, const CCanOrderNum& record);
    std::optional<CCanOrderNum> canOrderNum(const std::string& key) const;

    // Shows the first figure of each pair as the split volume of its account. With `replace`, accounts absent
    // from `volumes` show no split volume; otherwise they keep theirs. `unit` (may be empty) follows the split
    // column's title; `decimals` (clamped to 0..8) is the precision shown.
    void setAccountSplitVol(const QMap<std::string, QPair<double, double>>& volumes, bool replace, const QString& unit,
                            int decimals);
    // utils::kNoValue when the account shows no split volume.
    double splitVolumeOf(const std::string& key) const;
    void setSplitVisible(bool visible);
    bool isSplitVisible() const { return m_splitVisible; }

    double getAccountWeight(const QString& key) const;
    // Changes whenever the listed accounts or a weight may have changed.
    quint64 accountsRevision() const;
    // Negative, infinite or NaN weights are refused.
    void setAccountWeight(const QString& key, double weight);
    int splitType() const;
    // Unknown split types are refused.
    void setSplitType(int splitType);
    // Weights of the selected accounts by key.
    std::map<std::string, double> getSelectedAccountsWeights() const;

    bool isIndependOrder() const;
    void setIndependOrder(bool independ);

    // The user who takes over an account's orders next; an empty user removes the entry.
    void setNextUser(const QString& key, const std::string& user);
    // Next users by index in getSelectedAccounts(), for the selected accounts that have one.
    QMap<int, std::string> getSelectedNextUsers() const;

    // Discount ratios of the listed accounts that have one. Ratios must be positive and finite; the no-value
    // marker removes an account's ratio.
    QMap<std::string, double> getAccountsDiscountRatio() const;
    void setAccountDiscountRatio(const QString& key, double ratio);

    // Selects exactly the accounts of the command's lines (nothing happens for a null command).
    void resetByCommand(const boost::shared_ptr<qpservice::COrderCommand>& command);
    // false: a worked command fixes the accounts, the user cannot change the selection; true: back to normal.
    void resetDispatchUserUi(bool reset);
    bool isSelectionLocked() const;

    // Refreshes the summary line: selected accounts and the total split volume of the selected accounts.
    void updateStatData();
    QString statText() const;

    // Whether the user shows a column (columns of COpAccountsTableModel); the account column always shows.
    bool isColumnShownByUser(int column) const;
    // Whether a column is visible now (mode, split visibility and the user's choice together).
    bool isColumnVisible(int column) const;

    QTableView* tableView() const { return m_view; }

private:
    void buildToolBar(QWidget* parent);
    // The list's context menu: the places "账号列表位置" (左侧, 右侧, 上方, 下方) and the submenu "显示列".
    void showContextMenu(const QPoint& globalPos);
    void applyColumnVisibility();
    void reloadAllAccounts(bool keepFigures);
    void onUserSelectionChanged();
    void onUserSelectAll(bool checked);
    void onUserSplitTypeChosen(int index);
    void onUserColumnToggled(int column, bool shown);
    void deliverPosition(int position);
    void syncSelectAllBox();
    void scheduleStatUpdate();

    int m_traderType;
    int m_tradeOpType = 4001;
    bool m_splitVisible = true;
    int m_hiddenColumns = 0;   // bit (1 << column) per column the user hid
    COpAccountsTableModel* m_model;
    QTableView* m_view;
    QCheckBox* m_selectAllBox = nullptr;
    QComboBox* m_splitTypeBox = nullptr;
    QCheckBox* m_independBox = nullptr;
    QLabel* m_statLabel = nullptr;
    QHash<QString, std::string> m_nextUsers;
    int m_splitTypeValue = kSplitByWeight;
    bool m_independOrder = false;
    bool m_statUpdatePending = false;

    // The split last handed over and the model revision it produced: the same map handed over again (the page
    // shows its split, then relays it through the tabbed widget) changes nothing and costs a comparison.
    struct ShownSplit
    {
        QMap<std::string, QPair<double, double>> volumes;
        bool replace = false;
        QString unit;
        int decimals = 0;
        quint64 revision = 0;
    };
    std::optional<ShownSplit> m_shownSplit;
};

} // namespace TC
