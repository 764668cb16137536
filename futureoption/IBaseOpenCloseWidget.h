#pragma once

#include "futureoption/CSelectedAccountsCache.h"
#include "futureoption/IOrderPathHooks.h"
#include "futureoption/SOrderEntry.h"
#include "fohost/records/CPriceData.h"
#include "fohost/services/CQuoteRequest.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/toolkit/CBaseWidget.h"
#include "fohost/utils/InfoLog.h"

#include <boost/shared_ptr.hpp>
#include <QSize>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <QMap>
#include <QStringList>
#include <boost/format.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QPaintEvent;

namespace ZR {
class CComboBox;
class CParameterCell;
class CPushButton;
class CSimpleTextWidget;
} // namespace ZR

namespace qpservice {
class CAccountData;
class CAccountDetail;
class CInstrumentDetail;
class CInstrumentFee;
class COrderCommand;
} // namespace qpservice

namespace TC {

class CCodeOrderParamTable;
class COpAccountsWidget;
class COpFOSpeculationButtonsBar;
class COpSingleCodeOrderWidgetNew;
class CPlaceCommandParameter;
class CQuotesPricesList;
class CRateSelectWidget;

// Shared base of the open/close order pages (standard and institutional layouts).
//
// It holds what both pages share: the children the page creates, the selected accounts, the current
// instrument and its quote subscription, the bound command and the current operation. It fans quotes out to
// the price list and the parameter table, computes the can-order numbers of the listed accounts, prepares the
// instrument on the selected accounts and reports the page's size to the tabbed widget.
//
// It also starts the whole order path for both pages and binds a command (setCommand / resetForDispatch). The
// path's helpers, the pre-order checks (CPreOrderCheck), the split preview and the split of an order over the
// accounts (CAccountVolumeSplit), the assembly of the per-account records within a bound command's limits
// (COrderAssembly, CCommandLimit) and the placement as commands or tasks (COrderPlacement), work from a snapshot of
// the entry (SOrderEntry, read at the press or preview) and ask the page only through IOrderPathHooks; they never
// see this class.
//
// The pages share their construction of the total and price cells, the first five fields of the parameter string
// with the unit, sizing and tail of setParam, the events of the price cell, the instrument and the buttons bar,
// and the quantities the total stands for. A page derives from this class, creates its children in its
// constructor, fills the quantity operations and handles its own events (passing the others on to this class);
// elsewhere it only overrides the hooks below where it differs from the standard page:
//
//   logClassName(), logSourceName()   (pure) the page's name in log lines ("TC::COpOPenCloseWidget") and the
//                                     source its lines are located in ("futureoption\\COpOPenCloseWidget").
//   sumsAccountVolumes()              (pure) whether the total stands for the sum of each account's own lots
//                                     (getPercentVolume) rather than for lots to split.
//   syncTotalUnit(code)               the total cell's unit for an instrument; the institutional page takes its
//                                     volume policy's.
//   followOperationInTotal()          what the total shows after a change of operation; the standard page
//                                     recomputes a quantity drawn from a percent button.
//   isZeroTotalExempt()               true lets a zero (or empty) total pass the checks; the standard page never
//                                     exempts, the institutional one for its target policies.
//   fillCommandBatchExtras(batch)     last touches on a command batch before it is placed: the standard page
//                                     sets the order form's limited price type; the institutional page appends
//                                     the 2001/2002 options and sets limited price type 0.
//   applyCommandVolume(cmd, lots)     shows a bound command's volume in the total cell; `lots` is what its
//                                     lines still allow. The institutional page restores its volume policy and
//                                     entered value from the command's other parameters instead.
//
// Every operation tolerates missing children and missing host records; nothing throws.
class IBaseOpenCloseWidget : public ZR::CBaseWidget, public IOrderPathHooks
{
    Q_OBJECT

public:
    // Events the page delivers to its holder, as (event, 4001, widgetType, text, data): the shares of its split
    // preview (data: QMap<std::string, QPair<double, double>>*, account key to lots) and the can-order numbers of
    // one account (text: the key, data: CCanOrderNum*). CAccountsEventRoute shows them.
    static constexpr int kSplitSharesEvent = 1177;
    static constexpr int kCanOrderNumEvent = 1178;
    // Ends the binding of a command on a dispatching user's page (resetForDispatch); delivered by the terminal.
    static constexpr int kResetCommandEvent = 1307;
    // Ids the total cell and the base-price cell report with their toolkit events.
    enum EChildId { kTotalCellId = 0, kPriceCellId = 1 };

    // widgetType: 0 standard page, 1 institutional page. Creates no children; the page takes the focus.
    IBaseOpenCloseWidget(int widgetType, QWidget* parent);
    ~IBaseOpenCloseWidget() override;

    // --- operations of every open/close page -------------------------------------------------------------
    // The instrument: the order form, the price cell's step, the total's unit and the quote subscription follow.
    virtual void setStockCode(const QString& code);
    // Takes the instrument and shows what it makes of the entry: the split column and the can-order numbers.
    void showInstrument(const QString& code);
    // Binds the command: locks the entry, stores the key and, when the command is workable by the logged-in
    // user, loads its instrument, operation, hedge flag, price, volume and order parameters.
    virtual void setCommand(std::string commandKey);
    // Makes the entry the close of a position: the operation that closes it (卖平 for a long position, 买平 for a
    // short one) and `lots`, in lots, as the total. A bound command keeps the entry as it rules it.
    void loadPositionClose(bool longPosition, qint64 lots);
    // The instrument the page shows, as it was given.
    const QString& stockCode() const { return m_stockCode; }
    // The key of the bound command; empty when none is.
    const std::string& commandKey() const { return m_commandKey; }
    virtual void setSelectedAccounts(QVector<QString> accounts) = 0;
    // Split preview: each selected account's share in the accounts widget, and event 1177 to the parents.
    virtual void splitVolume();
    virtual int getRealHeight() const;
    // Lots the total cell stands for: money turned into lots, the sum of the accounts' own lots where the page
    // sums them, the cell's lots otherwise; 2147483647 without total cell.
    int getTotalVolume(qpservice::EOperationType operation) const;
    // Lots of one account from the percentage in force.
    virtual int getPercentVolume(std::string accountKey, qpservice::EOperationType operation) const = 0;
    double getPercentRate() const override = 0;
    virtual bool isSplitVisible() const = 0;
    virtual bool isNetValuePercent() const = 0;
    virtual void syncTotalUnit(QString code);
    // Dispatching users (type 200): enables the entry by the trading right.
    virtual void updateTradingEnabled() = 0;
    // Dispatching users: ends the binding of a command and clears the entry.
    virtual void resetForDispatch();

    // The events both pages handle alike (242, 1045, 1048, 1052, 1053, 1072, 1098, 1253, 1307); any other goes to
    // the toolkit base.
    bool handleEvent(int event, int source, int value, QString text, void* data) override;

    // --- shared behaviour --------------------------------------------------------------------------------
    // Quote callback: only quotes of the current instrument reach the price list and the parameter table.
    void onPriceData(const boost::shared_ptr<TC::CPriceData>& data);
    // Can-order numbers of every account the accounts widget lists (event 1178 per account).
    void updateCanOrderNum();
    // Asks the trade client to prepare the current instrument on every selected account.
    void prepareInstrument();
    // Enables or disables the buttons bar while `commandKey` is the bound command.
    void setEnableCmdOrder(std::string commandKey, bool enable);
    QSize getMinimumSize() const;
    bool isPercentUnit() const;
    // Per-account mode (each account's lots from getPercentVolume) instead of split mode (getTotalVolume split
    // by the trade client): whenever the accounts widget hides its split column, for the preview and the
    // order alike, so that what the column shows is what is ordered.
    bool usesPerAccountVolumes() const override;
    void updateSplitVisible();
    // Writes lots into the total cell, as a money amount when its unit is "元".
    void setTotalCellVolume(int volume, qpservice::EOperationType operation);

    // --- order path --------------------------------------------------------------------------------------
    // Pre-order checks; false with the user's message when the order may not go out.
    bool checkBeforeOrder(QString& message, qpservice::EOperationType operation) const;
    // Assembles and places the order of the pressed button (after a successful check); when the placement
    // changed what a press orders, the entry shows it again before the next press.
    void doOperation(qpservice::EOperationType operation);

    // Children the tabbed widget reaches directly; all may be null.
    TC::COpSingleCodeOrderWidgetNew* m_singleCodeOrderWidget = nullptr;
    TC::CQuotesPricesList* m_quotesPricesList = nullptr;
    // The tabbed widget's accounts widget, assigned right after construction; may be null.
    TC::COpAccountsWidget* m_accountsWidget = nullptr;

protected:
    // --- hooks of the order path (defaults: the standard page) -------------------------------------------
    virtual const char* logClassName() const = 0;
    virtual const char* logSourceName() const = 0;
    bool isZeroTotalExempt() const override;
    void fillCommandBatchExtras(TC::CPlaceCommandParameter& batch) const override;
    virtual void applyCommandVolume(const qpservice::COrderCommand& command, qint64 orderableLots);
    virtual bool sumsAccountVolumes() const = 0;
    virtual void followOperationInTotal();

    // The quantity the order form sizes its margin by: lots or money as entered, the largest quantity for a
    // percentage, 0 for an empty cell.
    qint64 formQuantity() const;

    // Event 1052 of the buttons bar: debug and info lines, checks, then placement or the checks' message. A press
    // whose choice of the operation changed the lots shown places nothing and says so.
    void handleOrderButton(qpservice::EOperationType operation);
    // Event 1053 of the buttons bar: the operation becomes the page's, the table's and the order form's, the
    // quantities follow it and the split is recomputed. Pressing another operation's button delivers it first.
    void handleOperationChosen(qpservice::EOperationType operation);
    // Events 115 (edit finished) and 119 (value changed) of the base-price cell: the split and the can-order
    // numbers follow the price; a finished edit is logged.
    void handlePriceCellEdit(int event);
    // Event 1098: an instrument code typed into the price list.
    void handleCodeEntered(const QString& code);
    // The logged-in user's name as log lines give it; empty when nobody is logged in.
    static std::string userNameForLog();

    void paintEvent(QPaintEvent* event) override;

    // --- construction and settings shared by the pages -----------------------------------------------------
    // The units of the total cell.
    static QString lotsUnit();
    static QString percentUnit();
    static QString moneyUnit();
    // A number of a parameter string; none when the field is missing, empty or not a number, so that the setting
    // keeps its current value.
    static std::optional<double> numberField(const QStringList& fields, int index);
    // The total cell (child 0: lots, "%" and "元", starting at 0 lots) and the base-price cell (child 1), with
    // the toolkit's spacing between label and editor unless one is given.
    void createTotalCell(int flag, std::optional<int> spacing);
    void createPriceCell(std::optional<int> spacing);
    // The margin text (child `id`) and the parameter table, whose algorithms `algorithm` names.
    void createMarginText(int id);
    void createParamTable(int algorithm);
    // The price list (its code editor taking `codeEditorFlag`), the buttons bar and the show/hide button.
    void createPriceListAndBar(int codeEditorFlag);
    // The order form over the children (with the percent buttons when the page has them); `configure` gives it
    // the page's own settings before it is placed as the page's content.
    void createOrderForm(const std::function<void(TC::COpSingleCodeOrderWidgetNew&)>& configure);
    // Fields 0-4 of the parameter string: instrument, buttons bar, parameter table, total, base price.
    QStringList leadingParamFields() const;
    // The total's unit and the order form's sizing, the two fields after a page's own ones.
    QStringList unitAndSizingFields() const;
    // Restores fields 0-4 and returns the total read (none when its field cannot be read). An empty base price is
    // restored as no price; any other text must be a number.
    std::optional<double> restoreLeadingFields(const QStringList& fields);
    // Restores the unit at `unitField` (the total is given again in a changed unit, whose range bounded it) and
    // the sizing in the field after it.
    void restoreUnitAndSizing(const QStringList& fields, int unitField, const std::optional<double>& total);
    // The last steps of setParam: the split column's visibility, the total's unit, the bar's order type and,
    // for an entered price type, the table's fixed price.
    void finishSetParam();
    // A total cell's log line: `format` with the cell's value and unit.
    boost::format totalCellLine(const char* format) const;

    // --- helpers for the quantity operations -------------------------------------------------------------
    // What a percentage or amount of one account is measured against (getPercentVolume of both pages).
    struct SPercentBasis
    {
        boost::shared_ptr<qpservice::CAccountData> accountData;
        boost::shared_ptr<qpservice::CAccountDetail> detail;          // may be null
        boost::shared_ptr<qpservice::CInstrumentDetail> instrument;
        int multiple = 1;
        double price = 0.0;        // DBL_MAX when the table has none
        double marginRate = 1.0;   // 1.0 when unknown or zero
        double canOrder = 0.0;     // the account data's can-order volume
    };
    // False (the account contributes 0 lots) when the account is not logged in or lacks data, or the price
    // list, the instrument, the price cell or the parameter table is missing.
    bool loadPercentBasis(const std::string& accountKey, qpservice::EOperationType operation,
                          SPercentBasis& basis) const;
    // Lots of the share `rate` of a money `amount` for one account: rate × amount / (multiple × price), divided
    // by the margin rate unless the order form sizes by full value. 0 when amount or price hold no value or
    // multiple × price is zero.
    double moneyShareToLots(double rate, double amount, const SPercentBasis& basis) const;
    // v capped at the can-order volume c, truncated and clamped to int.
    static int capToCanOrder(double v, double canOrder);
    // Sum of getPercentVolume over the selected accounts, in 64 bits and clamped to int.
    int sumPercentVolumes(qpservice::EOperationType operation) const;
    // getPercentVolume of each account, the discount ratios read once.
    std::vector<qint64> percentVolumes(const std::vector<std::string>& accountKeys,
                                       qpservice::EOperationType operation) const override;
    int totalVolume(qpservice::EOperationType operation, std::optional<int> percentSum) const override;
    // The money one lot of the operation takes, priced for the first selected account: its margin when
    // opening by margin, otherwise the contract value (price × multiple). None when no account is selected,
    // or the price, the instrument, the account's data, its fee record (for margin) or a positive figure is
    // missing.
    std::optional<double> moneyPerLot(qpservice::EOperationType operation) const;
    // The total cell's money amount in whole lots (0 for an empty cell); none when a lot has no money figure
    // (moneyPerLot), so that an amount is never taken for a number of lots.
    std::optional<int> moneyToLots(qpservice::EOperationType operation) const;
    // True when the total cell holds a positive amount in "元" that cannot become lots.
    bool isUnpricedMoneyTotal(qpservice::EOperationType operation) const override;
    // The total cell's value as the parameter string keeps it: decimals kept, whole numbers without a point,
    // "0" for an empty cell.
    QString persistableTotal() const;
    // Restores a stored total into the total cell: whole lots in the unit "手", the value as it is otherwise.
    void restoreTotal(double total);
    // Takes the operation the buttons bar shows as chosen as the page's operation, for the parameter table
    // and the order form too, so that previews and can-order figures are computed for it.
    void followBarOperation();

    // The accounts widget's discount ratio of an account, 1.0 when it has none or there is no accounts widget.
    double discountRatioOf(const std::string& accountKey) const;
    // While one lives, discountRatioOf reads the accounts widget's ratios once, so that a loop over the
    // accounts stays linear in their number.
    class CDiscountRatioCache
    {
    public:
        explicit CDiscountRatioCache(const IBaseOpenCloseWidget& page);
        ~CDiscountRatioCache();
        CDiscountRatioCache(const CDiscountRatioCache&) = delete;
        CDiscountRatioCache& operator=(const CDiscountRatioCache&) = delete;

    private:
        const IBaseOpenCloseWidget& m_page;
    };

    // Whether the user's rights let a dispatching user (type 200) trade; every other user trades.
    bool isTradingAllowed() const;
    // Whether the entry is locked: a dispatching user without the trading right, or a bound command (workable
    // or not). A change of the accounts' selection never unlocks it.
    bool isEntryLocked() const;
    // A change of the accounts' selection makes the code box usable again, unless the entry is locked.
    void enableCodeEntryUnlessLocked();

    // Shows the last known quote of m_stockCode and subscribes to its quotes (replacing the subscription).
    void subscribeQuotes();
    // m_stockCode as the page's parameter string keeps it: empty when the code holds a separator of the
    // parameter levels ("|", "/", ";"), which no instrument code does and which would break the levels apart.
    QString persistableStockCode() const;
    int hedgeFlag() const;
    // The order form's sizing (0 by margin, 1 by full value); 0 without order form.
    int sizingOrderType() const;
    // `price` as the price cell accepts it: off-tick or out-of-range prices corrected by its decimal validator.
    double validatedPrice(double price) const override;
    std::function<TC::COpAccountsWidget*()> accountsWidgetGetter();
    // An INFO line on behalf of the page: address, page class and method, located in the page's source and that
    // method of the page, whichever helper writes it.
    void writeInfoLine(const char* method, const std::string& message, int line) const override;

    ZR::CParameterCell* m_priceCell = nullptr;
    ZR::CParameterCell* m_totalCell = nullptr;
    ZR::CSimpleTextWidget* m_marginText = nullptr;
    TC::CRateSelectWidget* m_rateSelectWidget = nullptr;
    TC::CCodeOrderParamTable* m_paramTable = nullptr;
    TC::COpFOSpeculationButtonsBar* m_speculationButtonsBar = nullptr;
    ZR::CPushButton* m_showHideButton = nullptr;
    ZR::CSimpleTextWidget* m_orderTypeText = nullptr;
    ZR::CComboBox* m_orderTypeCombo = nullptr;
    QVector<QString> m_selectedAccounts;
    QString m_stockCode;
    boost::shared_ptr<TC::CQuoteRequest> m_quoteRequest;
    std::string m_commandKey;
    qpservice::EOperationType m_operationType = 2;
    bool m_totalEditFinished = false;
    const int m_widgetType;
    // The user is a dispatching user (type 200), read once at construction.
    const bool m_dispatchMode;

private:
    // Instrument fee of the account for the instrument; null when unknown.
    static boost::shared_ptr<qpservice::CInstrumentFee> feeFor(const qpservice::CAccountData& account,
                                                               const qpservice::CInstrumentDetail& instrument);
    void lockEntryForCommand();
    void loadCommand(const boost::shared_ptr<qpservice::COrderCommand>& command);
    // The buttons bar and the order form show the price type, order type and quantity the order will carry
    // (after a command loaded or an order was placed).
    void showOrderSettings();
    // Greys the price cell unless the price type uses it, and shows on the buttons bar the price the next press
    // of the current operation sends.
    void showOrderPrice();
    // After a placement changed what a press orders: the total, the bar, the order form, the split column and
    // the can-order numbers show what the next press orders.
    void showWhatNextPressOrders();
    // Lots the lines of a command still allow.
    static qint64 orderableLotsOf(const qpservice::COrderCommand& command);

    // What a press orders beyond the entry the person made: the parameter table's price and order types, and
    // the lots the bound command still allows (-1 without one).
    struct SPressBasis
    {
        int priceType = -1;
        int orderType = -1;
        qint64 commandLots = -1;
        bool operator==(const SPressBasis& other) const
        {
            return priceType == other.priceType && orderType == other.orderType && commandLots == other.commandLots;
        }
    };
    SPressBasis pressBasis() const;

    // The lots the person sees: the split column of the selected accounts and the total cell's text.
    struct SShownLots
    {
        QVector<double> splits;
        QString total;
        bool operator==(const SShownLots& other) const { return splits == other.splits && total == other.total; }
    };
    SShownLots shownLots() const;

    // The operation whose choice changed the lots shown, until the event loop has shown them; a press of that
    // operation within the same click is refused.
    std::optional<qpservice::EOperationType> m_unseenLotsOperation;
    mutable int m_discountCacheDepth = 0;
    mutable std::optional<QMap<std::string, double>> m_discountRatios;
    // What the person ticked, typed and chose, as the order path reads it.
    SOrderEntry orderEntry() const;

    // The selected accounts of the last split preview.
    CSelectedAccountsCache m_selectedAccountsCache;
};

} // namespace TC
