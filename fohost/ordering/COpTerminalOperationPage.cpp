/*
 * Builds a form with the instrument edit, the volume box, the available-lots label and a status
 * line, and keeps these figures in step with the calls the owner makes. Each public call is first
 * written to the journal, then either recomputes the lots the selected accounts hold
 * (recalcAvailable) or asks the trade client to split the volume over those accounts and pushes
 * the shares into the accounts widget (applySplit). A bound command fills the instrument and
 * volume, makes the instrument read-only and makes setStockCode do nothing until another
 * setCommand releases it. Whether the entry is enabled depends on the user's trading right and on
 * the command's enable flag. Edits by the user deliver the refresh-split event; volumes set by
 * code go through setVolumeSilently, so they deliver nothing.
 */
#include "fohost/ordering/COpTerminalOperationPage.h"

#include "fohost/utils/CWidgetCallRecorder.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/CParamFieldCodec.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/records/CSplitEntrustParameter.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/services/TraderCenter.h"
#include "fohost/backend/Backend.h"
#include "fohost/toolkit/CUiResource.h"
#include "fohost/utils/NumericClamp.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace TC {

namespace {

// A user of this type may trade only with the trader trading right; every other type needs only a
// user config.
constexpr int kDispatchUserType = 200;
// The spin box holds an int, so every qint64 volume is clamped to this before it is shown.
constexpr int kMaxVolume = std::numeric_limits<int>::max();
// The floor getMinSize applies in each dimension.
const QSize kMinimumPageSize(280, 200);

// Lots of a position that are not frozen; never negative.
qint64 freeLots(const qpservice::CPositionRecord& position)
{
    // Takes today's frozen lots and then the history frozen lots off the volume. Example: volume
    // 10, frozen 3 and 2 gives 5; volume 4, frozen 6 and 0 gives -2, which is raised to 0 on
    // return.
    qint64 free = position.m_volume;
    for (const qint64 frozen : {position.m_frozenToday, position.m_frozenHistory}) {
        // The builtin stores the wrapped difference and returns true on overflow: subtracting a
        // negative frozen count overflows upward (largest value), a positive one downward (0).
        if (__builtin_sub_overflow(free, frozen, &free))
            return frozen < 0 ? std::numeric_limits<qint64>::max() : 0;
    }
    return std::max<qint64>(0, free);
}

} // namespace

// The object name is "op_<pageName>_page", so each page kind gets its own name.
COpTerminalOperationPage::COpTerminalOperationPage(const QString& pageName, const QString& title, int traderType,
                                                   int operationTab, QWidget* parent)
    : ZR::CBaseWidget(QStringLiteral("op_%1_page").arg(pageName), false, parent)
    , m_pageName(pageName)
    , m_traderType(traderType)
    , m_operationTab(operationTab)
    , m_titleLabel(new QLabel(title, this))
    , m_form(new QFormLayout)
    , m_codeEdit(new QLineEdit(this))
    , m_volumeBox(new QSpinBox(this))
    , m_availableLabel(new QLabel(QStringLiteral("0"), this))
    , m_statusLabel(new QLabel(this))
{
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);

    // A negative volume cannot be entered; code-set values are clamped to the same range.
    m_volumeBox->setRange(0, kMaxVolume);
    // One value change per finished entry, not one per keystroke.
    m_volumeBox->setKeyboardTracking(false);

    // The field widgets of these rows, and of any row a subclass adds through formLayout(), are
    // the ones applyEntryEnabled switches on and off.
    m_form->addRow(QStringLiteral("合约"), m_codeEdit);
    m_form->addRow(QStringLiteral("数量"), m_volumeBox);
    m_form->addRow(QStringLiteral("可用数量"), m_availableLabel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(m_titleLabel);
    layout->addLayout(m_form);
    layout->addWidget(m_statusLabel);
    layout->addStretch(1);

    // isModified() is set by the user's typing only, so an instrument set from code does not count here.
    connect(m_codeEdit, &QLineEdit::editingFinished, this, [this]() {
        if (!m_codeEdit->isModified())
            return;
        // Cleared so that a later editingFinished without new typing (for example focus loss after
        // Return) is not taken as a second change.
        m_codeEdit->setModified(false);
        userChangedEntry();
    });
    // Code changes the volume with signals blocked, so this is the user's change.
    connect(m_volumeBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this]() { deliverEvent(COpAccountsWidget::kRefreshSplitEvent, 0, 0); });

    const CUserConfig* config = getUserConfig();
    // Without a user config the entry stays disabled; updateOpWidgetUi applies the same rule again
    // later.
    m_tradingAllowed = config && (config->userType() != kDispatchUserType || config->hasTraderTradingAuth());
    // Sets the initial enabled state and shows "已选账号 0", since no accounts are selected yet.
    applyEntryEnabled();
    refreshStatus();
}

COpTerminalOperationPage::~COpTerminalOperationPage() = default;

void COpTerminalOperationPage::setParam(const QString& param)
{
    FO_RECORD_WIDGET_CALL(param);
    journalCall(QStringLiteral("setParam"), {param});
    // Example: "A,5,b,c" gives instrument "A", volume 5 and extra fields "b" and "c", each
    // decoded.
    const QStringList fields = param.split(QLatin1Char(','));
    // A missing field reads as an empty string, so an empty param clears the instrument.
    m_codeEdit->setText(CParamFieldCodec::decode(fields.value(0)));
    bool ok = false;
    const qint64 volume = fields.value(1).toLongLong(&ok);
    // An unparsable volume becomes 0; negatives are clamped to 0 and no refresh-split event goes
    // out.
    setVolumeSilently(ok ? volume : 0);
    QStringList extra;
    for (const QString& field : fields.mid(2))
        extra.append(CParamFieldCodec::decode(field));
    applyExtraParamFields(extra);
    // Only the available lots are recomputed here; the split waits for updateSplit.
    recalcAvailable();
}

QString COpTerminalOperationPage::param() const
{
    journalCall(QStringLiteral("param"));
    // The instrument and the page's own fields are encoded so that a comma inside a value cannot
    // shift the fields when setParam splits the text; the volume is a plain number.
    QStringList fields{CParamFieldCodec::encode(m_codeEdit->text()), QString::number(m_volumeBox->value())};
    for (const QString& field : extraParamFields())
        fields.append(CParamFieldCodec::encode(field));
    return fields.join(QLatin1Char(','));
}

void COpTerminalOperationPage::setAccountsWidget(COpAccountsWidget* accountsWidget)
{
    // Only whether a widget was passed is journaled.
    journalCall(QStringLiteral("setAccountsWidget"), {accountsWidget != nullptr});
    m_accountsWidget = accountsWidget;
    // The new widget's selection replaces the previous one, and a null widget clears it.
    // m_accountsWidget is a QPointer, so it reads as null once the widget is destroyed.
    m_selectedAccounts = accountsWidget ? accountsWidget->getSelectedAccounts() : QVector<QString>();
    recalcAvailable();
}

void COpTerminalOperationPage::calcCanOrderNum()
{
    FO_RECORD_WIDGET_CALL();
    journalCall(QStringLiteral("calcCanOrderNum"));
    recalcAvailable();
}

void COpTerminalOperationPage::updateSplit()
{
    FO_RECORD_WIDGET_CALL();
    journalCall(QStringLiteral("updateSplit"));
    applySplit();
}

void COpTerminalOperationPage::changeSelectedAccounts(QVector<QString> accounts)
{
    FO_RECORD_WIDGET_CALL(utils::CWidgetCallRecorder::argument(accounts));
    journalCall(QStringLiteral("changeSelectedAccounts"), {QStringList(accounts.cbegin(), accounts.cend())});
    // The split is not recomputed here; the owner calls updateSplit for that.
    m_selectedAccounts = accounts;
    recalcAvailable();
}

void COpTerminalOperationPage::setStockCode(QString code)
{
    FO_RECORD_WIDGET_CALL(code);
    journalCall(QStringLiteral("setStockCode"), {code});
    // A worked command fixes the instrument.
    if (m_commandBound)
        return;
    // Text set by code is not marked as modified, so the editingFinished handler does not treat it
    // as the user's change.
    m_codeEdit->setText(code);
    recalcAvailable();
    applySplit();
}

void COpTerminalOperationPage::setCommand(std::string key)
{
    FO_RECORD_WIDGET_CALL(utils::CWidgetCallRecorder::argument(key));
    journalCall(QStringLiteral("setCommand"), {QString::fromStdString(key)});
    // The key is kept even when it finds no command; refreshStatus shows it only while a command
    // is bound.
    m_commandKey = key;
    CTradeClient* client = CTradeClient::instance();
    const boost::shared_ptr<qpservice::COrderCommand> command =
        key.empty() || !client ? nullptr : client->getCommandByKey(key);
    // A command with no lines releases the entry just as a missing command does.
    m_commandBound = command && !command->m_lines.empty();
    // Each newly worked command starts enabled; setEnableCmdOrder may disable it later.
    m_commandOrderEnabled = true;
    if (m_commandBound) {
        // Adds up what each line allows, with a saturating add so that a huge total cannot wrap.
        // Example: lines allowing 300 and 200 give a volume of 500.
        qint64 orderable = 0;
        for (const qpservice::CCodeOrderParam& line : command->m_lines)
            orderable = utils::saturatingAdd(orderable, calcCanOrderByCodeParam(line, 0.0));
        // The instrument comes from the first line only.
        m_codeEdit->setText(QString::fromStdString(command->m_lines.front().m_stockInfo.m_code));
        setVolumeSilently(orderable);
    }
    // The read-only state and the enabled state are applied first, then the lots and the split are
    // computed for the new instrument and volume.
    applyEntryEnabled();
    recalcAvailable();
    applySplit();
}

void COpTerminalOperationPage::setEnableCmdOrder(std::string key, bool enable)
{
    FO_RECORD_WIDGET_CALL(utils::CWidgetCallRecorder::argument(key), enable);
    journalCall(QStringLiteral("setEnableCmdOrder"), {QString::fromStdString(key), enable});
    // Calls for a different key, or made while no command is bound, leave the enable flag as it
    // is.
    if (!m_commandBound || key != m_commandKey)
        return;
    m_commandOrderEnabled = enable;
    applyEntryEnabled();
}

void COpTerminalOperationPage::updateOpWidgetUi()
{
    FO_RECORD_WIDGET_CALL();
    journalCall(QStringLiteral("updateOpWidgetUi"));
    const CUserConfig* config = getUserConfig();
    m_tradingAllowed = config && (config->userType() != kDispatchUserType || config->hasTraderTradingAuth());
    applyEntryEnabled();
}

QSize COpTerminalOperationPage::getMinSize() const
{
    journalCall(QStringLiteral("getMinSize"));
    // The layout's own size hint, grown to at least 280×200.
    return minimumSizeHint().expandedTo(kMinimumPageSize);
}

void COpTerminalOperationPage::handleScaleChanged()
{
    journalCall(QStringLiteral("handleScaleChanged"));
    // Fonts of the resource service follow the UI scale; the layout then resizes the rows.
    setFont(ZR::CUiResource::instance()->getFont(QStringLiteral("fnt_default_normal")));
    // The title was given its own font in the constructor, so it gets the new font again with bold
    // set.
    QFont titleFont = font();
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    // Makes the parent layout ask again for the changed size hint.
    updateGeometry();
}

QString COpTerminalOperationPage::stockCode() const
{
    return m_codeEdit->text();
}

qint64 COpTerminalOperationPage::volume() const
{
    return m_volumeBox->value();
}

bool COpTerminalOperationPage::isEntryEnabled() const
{
    // Example: trading allowed with a bound but disabled command gives false; with no command, the
    // trading right alone decides.
    return m_tradingAllowed && (!m_commandBound || m_commandOrderEnabled);
}

bool COpTerminalOperationPage::countsPosition(const qpservice::CPositionRecord&) const
{
    return true;
}

QStringList COpTerminalOperationPage::extraParamFields() const
{
    return QStringList();
}

void COpTerminalOperationPage::applyExtraParamFields(const QStringList&)
{
}

void COpTerminalOperationPage::userChangedEntry()
{
    // The lots are recomputed here; the split itself is left to the owner, which reacts to the
    // refresh-split event.
    recalcAvailable();
    deliverEvent(COpAccountsWidget::kRefreshSplitEvent, 0, 0);
}

void COpTerminalOperationPage::journalCall(const QString& method, const QVariantList& args) const
{
    fohost::messages()->noteShown(
        QStringLiteral("pageCall"),
        {{QStringLiteral("page"), m_pageName}, {QStringLiteral("method"), method}, {QStringLiteral("args"), args}});
}

void COpTerminalOperationPage::recalcAvailable()
{
    // Reset first, so a missing instrument, exchange client, data center or account data leaves 0.
    m_availableVolume = 0;
    const QString code = m_codeEdit->text().trimmed();
    CExchangeClient* exchange = CExchangeClient::instance();
    const boost::shared_ptr<qpservice::CInstrumentDetail> instrument =
        code.isEmpty() || !exchange ? nullptr : exchange->getInstrument(code);
    qpservice::TraderCenter* center = qpservice::TraderCenter::instance();
    qpservice::CDataCenter* dataCenter = center ? center->getDataCenter() : nullptr;
    if (instrument && dataCenter) {
        // Example: two accounts holding 5 and 7 free lots in the instrument give 12.
        for (const QString& key : m_selectedAccounts) {
            const boost::shared_ptr<qpservice::CAccountData> data = dataCenter->getAccountData(key.toStdString());
            if (!data)
                continue;
            for (const qpservice::CPositionRecord& position : data->getPositions()) {
                // A position counts when its market and instrument id match and the subclass
                // filter accepts it.
                if (position.m_market != instrument->m_marketId || position.m_code != instrument->m_instrumentId
                    || !countsPosition(position))
                    continue;
                m_availableVolume = utils::saturatingAdd(m_availableVolume, freeLots(position));
            }
        }
    }
    m_availableLabel->setText(QString::number(m_availableVolume));
    // The status line's account count follows the selection through this call.
    refreshStatus();
}

void COpTerminalOperationPage::applySplit()
{
    // Without an accounts widget, or once it has been destroyed, there is nowhere to show shares.
    if (!m_accountsWidget)
        return;
    QMap<std::string, QPair<double, double>> shares;
    CExchangeClient* exchange = CExchangeClient::instance();
    const QString code = m_codeEdit->text().trimmed();
    const boost::shared_ptr<qpservice::CInstrumentDetail> instrument =
        code.isEmpty() || !exchange ? nullptr : exchange->getInstrument(code);
    CTradeClient* client = CTradeClient::instance();
    // If any condition fails, the empty map is still sent below, which clears the shares shown.
    if (instrument && client && volume() > 0 && !m_selectedAccounts.isEmpty()) {
        const CUserConfig* config = getUserConfig();
        CSplitEntrustParameter request;
        request.m_totalVolume = volume();
        request.m_splitType = m_accountsWidget->splitType();
        request.m_market = instrument->m_marketId;
        request.m_code = instrument->m_instrumentId;
        for (const QString& key : m_selectedAccounts) {
            // An unknown key still adds a null entry, so accounts, weights and the selection stay
            // at the same positions.
            request.m_accounts.push_back(config ? config->getAccountData(key) : nullptr);
            request.m_weights.push_back(m_accountsWidget->getAccountWeight(key));
        }
        const std::vector<qint64> volumes = client->splitEntrusts(request);
        // A split without one share per account is not shown.
        if (volumes.size() == request.m_accounts.size()) {
            for (size_t i = 0; i < volumes.size(); ++i) {
                // Accounts without data get no share even when the split gives them a volume.
                if (request.m_accounts[i])
                    shares.insert(request.m_accounts[i]->getKey(), qMakePair(static_cast<double>(volumes[i]), 0.0));
            }
        }
    }
    m_accountsWidget->setAccountSplitVol(shares, true, QString(), 0);
}

void COpTerminalOperationPage::applyEntryEnabled()
{
    const bool enabled = isEntryEnabled();
    // The instrument is read-only whenever a command is bound, whether or not the entry is
    // enabled.
    m_codeEdit->setReadOnly(m_commandBound);
    // Only field widgets are switched; the row labels, the title and the status line stay enabled.
    for (int row = 0; row < m_form->rowCount(); ++row) {
        if (QLayoutItem* field = m_form->itemAt(row, QFormLayout::FieldRole)) {
            if (QWidget* widget = field->widget())
                widget->setEnabled(enabled);
        }
    }
}

void COpTerminalOperationPage::refreshStatus()
{
    // Example: three accounts and bound command "k1" give "已选账号 3  指令 k1".
    QString status = QStringLiteral("已选账号 %1").arg(m_selectedAccounts.size());
    if (m_commandBound)
        status += QStringLiteral("  指令 %1").arg(QString::fromStdString(m_commandKey));
    m_statusLabel->setText(status);
}

void COpTerminalOperationPage::setVolumeSilently(qint64 volume)
{
    // Blocking valueChanged keeps a volume set by code from delivering the refresh-split event.
    const QSignalBlocker blocker(m_volumeBox);
    // Example: 3,000,000,000 becomes 2147483647 and -5 becomes 0.
    m_volumeBox->setValue(static_cast<int>(std::clamp<qint64>(volume, 0, kMaxVolume)));
}

} // namespace TC
