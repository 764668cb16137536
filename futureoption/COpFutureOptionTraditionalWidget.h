#pragma once

#include "fohost/records/CInstrumentDetail.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/CPriceData.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/toolkit/CBaseWidget.h"

#include <boost/shared_ptr.hpp>
#include <QString>
#include <string>

class QPaintEvent;

namespace ZR {
class CHBoxLayout;
class CParameterCell;
class CPushButton;
class CRadioButtonGroup;
class CSimpleTextWidget;
class CSmallNormalButton;
}

namespace qpservice {
class CCodeOrderParam;
class CDataSubscription;
}

namespace TC {

class CAccountsComboBox;
class CQuoteRequest;
class CQuotesPricesList;

// The traditional quick-order page of the open/close tab: one compact form for one account and one
// instrument (account box, buy/sell, open/close with an automatic mode, lots with a can-order hint,
// follow-market or fixed price, one order button) beside a quote price list.
class COpFutureOperatorTraditionalWidget : public ZR::CBaseWidget
{
    Q_OBJECT

public:
    // Ids the form's children report with their toolkit events.
    enum EChildId {
        kOpenCloseButtonId = 4,
        kPriceModeButtonId = 5,
        kOrderButtonId = 6,
        kBuyId = 7,
        kSellId = 8,
        kOpenId = 9,
        kCloseTodayId = 10,
        kCloseId = 11,
        kPriceCellId = 15,
        kResetButtonId = 16,
        kLotsCellId = -1,
    };

    explicit COpFutureOperatorTraditionalWidget(QWidget* parent);
    ~COpFutureOperatorTraditionalWidget() override;

    bool handleEvent(int type, int id, int param, QString text, void* data) override;
    void scaleChanged() override;

    // The bound command's first record decides when there is one; otherwise the two button groups.
    qpservice::EOperationType getOperationType() const;
    void setOperationType(qpservice::EOperationType type);
    // Applies the trading right of a dispatching user (type 200) to the manual controls.
    void updateOpWidgetUi();
    void setOrderEnabled(bool enable);

    void setStockCode(const QString& code);
    void onPriceData(const boost::shared_ptr<TC::CPriceData>& data);
    void setPriceMode(bool follow);
    // Refreshes the "≤ N" hint and returns N; 0 without a single account, instrument or account data.
    int updateMaxLots();
    void autoSelectOpenClose();
    void toggleAutoOpenClose();

    // Binds the command when this form can work it; otherwise warns and keeps the command already bound.
    void setCommand(boost::shared_ptr<qpservice::COrderCommand> command);
    void resetCommand();
    // The key of the bound command; empty when none is bound.
    std::string commandKey() const;
    // The instrument the form shows, as it was given.
    const QString& stockCode() const { return m_stockCode; }
    void doOperation();

signals:
    void sigUpdateAccount();

protected slots:
    void slotUpdateAccount();

protected:
    void createUi();
    void paintEvent(QPaintEvent* event) override;

private:
    void addCaption(ZR::CSimpleTextWidget*& caption, const QString& text, ZR::CHBoxLayout* row);
    ZR::CPushButton* createCaptionButton(int id, const QString& text, QWidget* parent) const;
    ZR::CRadioButtonGroup* createChoiceGroup(int count);
    static void fitChoice(QWidget* choice);
    int contentHeight() const;
    // The captions' width and the content's size, from the children's current sizes.
    void fitToScale();

    void onCodeTyped();
    void onPriceLevelChosen(int priceType);
    void onPriceValueChosen(const QString& text);
    void onAccountChosen();
    // Follows the data of the account chosen in the account box, so that the hint keeps up with it.
    void subscribeAccountData();
    void subscribeQuotes(const QString& code);
    // A new instrument never keeps the previous one's price: its current price when it has a quote, else none.
    void showPriceOfNewInstrument();
    // Whether a code names another instrument than the current one; a bare id and its stock code are one.
    bool isOtherInstrument(const QString& code) const;

    bool commandHasRecords() const;
    // False, with the refusal shown, for a command this form cannot work: several records or the two-key bar.
    bool checkBindable(const qpservice::COrderCommand& command) const;
    void lockManualControls();
    // False (with the refusal shown) when a bound command does not allow the record.
    bool withinCommandLimit(const qpservice::CCodeOrderParam& record) const;
    // The instrument of the price list's code, or null with the refusal shown when the catalogue has none.
    boost::shared_ptr<qpservice::CInstrumentDetail> orderInstrument() const;
    // False, with the refusal shown, when the price cell holds no price.
    bool checkPrice() const;
    // The chosen account, or null with the refusal shown (none chosen, not logged in, market closed).
    boost::shared_ptr<qpservice::CAccountInfo> orderAccount() const;
    bool placeAsCommands(const qpservice::CCodeOrderParam& record) const;
    bool placeAsTasks(const qpservice::CCodeOrderParam& record) const;
    void reportRefusedBatch(const char* kind) const;
    qpservice::EPriceType orderPriceType() const;
    void showWarning(const QString& text) const;
    void showTip(const QString& text) const;

    boost::shared_ptr<qpservice::COrderCommand> m_command;
    QString m_stockCode;
    boost::shared_ptr<TC::CQuoteRequest> m_quoteRequest;
    ZR::CRadioButtonGroup* m_directionGroup = nullptr;
    ZR::CPushButton* m_openCloseButton = nullptr;
    ZR::CPushButton* m_priceModeButton = nullptr;
    ZR::CRadioButtonGroup* m_openCloseGroup = nullptr;
    ZR::CParameterCell* m_lotsCell = nullptr;
    ZR::CParameterCell* m_priceCell = nullptr;
    bool m_followPrice = false;
    TC::CAccountsComboBox* m_accountsComboBox = nullptr;
    bool m_autoOpenClose = false;
    ZR::CSmallNormalButton* m_orderButton = nullptr;
    TC::CQuotesPricesList* m_quotesPricesList = nullptr;
    ZR::CSimpleTextWidget* m_speculationLabel = nullptr;
    ZR::CSimpleTextWidget* m_maxLotsLabel = nullptr;
    boost::shared_ptr<qpservice::CDataSubscription> m_accountDataRequest;
    ZR::CBaseWidget* m_contentWidget = nullptr;
    int m_labelWidth = 45;
    ZR::CHBoxLayout* m_accountRow = nullptr;
    ZR::CSimpleTextWidget* m_accountLabel = nullptr;
    ZR::CSimpleTextWidget* m_directionLabel = nullptr;
    ZR::CSimpleTextWidget* m_lotsLabel = nullptr;
    ZR::CBaseWidget* m_spacerWidget = nullptr;
    ZR::CSmallNormalButton* m_resetButton = nullptr;
};

} // namespace TC
