/*
 * Lists the user's accounts, plus the backend's extra account keys, in a COpAccountsTableModel
 * shown by a QTableView, with an optional tool bar and summary label. Accounts are kept only when
 * their broker type suits the trader type. User actions (ticking, select-all, split type, weight
 * edits, the context menu) deliver events through deliverEvent; the setters called from code only
 * change state. param() and setParam() turn the settings into versioned "&name=value" text and
 * back. Column visibility combines the user's hidden-column mask, the operation tab and split
 * visibility, so applyColumnVisibility must run again after any of them changes. Summary refreshes
 * from bulk calls are merged into one queued update.
 */
#include "fohost/ordering/COpAccountsWidget.h"

#include "fohost/utils/CWidgetCallRecorder.h"
#include "fohost/backend/Backend.h"
#include "fohost/backend/IAccountsBackend.h"
#include "fohost/ordering/COpAccountsTableModel.h"
#include "fohost/ordering/CParamFieldCodec.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/utils/NumericClamp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace TC {

namespace {

// The tab value that shows the can-order and discount columns; m_tradeOpType starts at the same
// value, so those columns show before setTradeOpType is called.
constexpr int kOpenCloseTab = 4001;

// Settings text: "v1" followed by "&name=value" sections. Lists use ",", pairs ":", keys are percent-encoded,
// so the text never holds the separators of the levels above ("|", "/", ";").
const QString kParamVersion = QStringLiteral("v1");
// These names are the lookup keys in setParam: a section missing from stored text is reset to its
// default there.
const QString kSelectionSection = QStringLiteral("sel");
const QString kWeightSection = QStringLiteral("w");
const QString kDiscountSection = QStringLiteral("dr");
const QString kSplitTypeSection = QStringLiteral("st");
const QString kIndependSection = QStringLiteral("ind");
const QString kHiddenColumnsSection = QStringLiteral("hide");

// Columns the user may hide: every column but the account column.
constexpr int kUserHideableColumns = ((1 << COpAccountsTableModel::kColumnCount) - 1)
                                     & ~(1 << COpAccountsTableModel::kColumnAccount);

// Keys are sorted so the same hash always gives the same text, whatever QHash's iteration order
// is. Each key is encoded so that its characters cannot split the pair.
QString encodeKeyValues(const QHash<QString, double>& values)
{
    QStringList keys = values.keys();
    std::sort(keys.begin(), keys.end());
    QStringList items;
    for (const QString& key : keys) {
        items.append(CParamFieldCodec::encode(key) + QLatin1Char(':')
                     + CParamFieldCodec::formatNumber(values.value(key)));
    }
    return items.join(QLatin1Char(','));
}

// Pairs that do not read as "key:number" are skipped.
QHash<QString, double> decodeKeyValues(const QString& text)
{
    QHash<QString, double> result;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        if (parts.size() != 2)
            continue;
        bool ok = false;
        const double value = parts.at(1).toDouble(&ok);
        const QString key = CParamFieldCodec::decode(parts.at(0));
        if (ok && !key.isEmpty())
            result.insert(key, value);
    }
    return result;
}

// Accounts listed for a trader type: the futures-options trader lists its broker's accounts only.
bool listsBrokerType(int traderType, int brokerType)
{
    // Every trader type other than futures-options lists accounts of any broker type. The
    // futures-options trader lists only accounts of the futures-options broker type.
    return traderType != qpservice::kTraderTypeFutureOption || brokerType == qpservice::kBrokerTypeFutureOption;
}

// The account the widget lists under the key: the user's own, else one of the terminal's extra accounts
// (fohost::IAccountsBackend::accountsWidgetExtraKeys); null when it lists none.
boost::shared_ptr<CAccount> listedAccount(const QString& key)
{
    // With no user configuration nothing is listed. The user's own keys are checked before the
    // extra keys.
    CUserConfig* config = getUserConfig();
    if (!config)
        return nullptr;
    if (config->m_accountKeys.contains(key))
        return config->getAccountData(key);
    // A linear search over the extra keys on each call. An extra account may still come back null
    // from the backend.
    const std::vector<std::string> extra = fohost::accounts()->accountsWidgetExtraKeys();
    const bool listed = std::find(extra.begin(), extra.end(), key.toStdString()) != extra.end();
    return listed ? fohost::accounts()->account(key.toStdString()) : nullptr;
}

// Only the key and the display text are filled; the other row fields keep their defaults.
COpAccountsTableModel::AccountRow rowOfAccount(const CAccount& account)
{
    COpAccountsTableModel::AccountRow row;
    row.key = QString::fromStdString(account.key());
    row.displayText = account.displayText();
    return row;
}

} // namespace

COpAccountsWidget::COpAccountsWidget(int rowStyle, int sections, int traderType, QWidget* parent)
    : ZR::CBaseWidget(QStringLiteral("op_accounts_widget"), false, parent)
    , m_traderType(traderType)
    , m_model(new COpAccountsTableModel(this))
    , m_view(new QTableView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // Without kSectionToolBar, m_selectAllBox, m_splitTypeBox and m_independBox stay null, and
    // every method that touches them checks for null first.
    if (sections & kSectionToolBar) {
        auto* toolBar = new QWidget(this);
        buildToolBar(toolBar);
        layout->addWidget(toolBar);
    }

    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_view->verticalHeader()->hide();
    // Compact rows are 20 pixels high, normal rows 24.
    m_view->verticalHeader()->setDefaultSectionSize(rowStyle == kRowCompact ? 20 : 24);
    // Quantities keep their width, so that 可买开 and the split stay in view; the name gives way when narrow.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set after the default mode, so only the name column stretches.
    m_view->horizontalHeader()->setSectionResizeMode(COpAccountsTableModel::kColumnName, QHeaderView::Stretch);
    // The split right beside the account: what each account gets is read first, and a narrow list gives up the
    // name and the can-order numbers before it.
    m_view->horizontalHeader()->moveSection(COpAccountsTableModel::kColumnSplit, COpAccountsTableModel::kColumnAccount + 1);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_view, 1);

    if (sections & kSectionSummary) {
        m_statLabel = new QLabel(this);
        m_statLabel->setWordWrap(true);
        layout->addWidget(m_statLabel);
    }

    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showContextMenu(m_view->viewport()->mapToGlobal(pos)); });
    connect(m_model, &COpAccountsTableModel::userSelectionChanged, this, &COpAccountsWidget::onUserSelectionChanged);
    // A weight or discount edit by the user asks the owner to work the split out again.
    connect(m_model, &COpAccountsTableModel::userWeightsChanged, this,
            [this]() { deliverEvent(kRefreshSplitEvent, 0, 0); });

    // The first load keeps no figures. Column visibility then uses the default tab and an empty
    // hide mask.
    reloadAllAccounts(false);
    applyColumnVisibility();
    updateStatData();
}

COpAccountsWidget::~COpAccountsWidget() = default;

void COpAccountsWidget::buildToolBar(QWidget* toolBar)
{
    // Two rows, so that a narrow accounts area never squeezes the texts ("全选" shown as "全i").
    auto* grid = new QGridLayout(toolBar);
    grid->setContentsMargins(2, 0, 2, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    m_selectAllBox = new QCheckBox(QStringLiteral("全选"), toolBar);
    // clicked() comes from the user only; toggles made from code stay silent.
    connect(m_selectAllBox, &QCheckBox::clicked, this, &COpAccountsWidget::onUserSelectAll);

    auto* splitCaption = new QLabel(QStringLiteral("拆分方式"), toolBar);
    m_splitTypeBox = new QComboBox(toolBar);
    m_splitTypeBox->addItem(QStringLiteral("按权重"), static_cast<int>(kSplitByWeight));
    m_splitTypeBox->addItem(QStringLiteral("平均分配"), static_cast<int>(kSplitEvenly));
    // activated is emitted only for a user choice. setSplitType's setCurrentIndex therefore never
    // reaches onUserSplitTypeChosen and delivers no event.
    connect(m_splitTypeBox, QOverload<int>::of(&QComboBox::activated), this,
            &COpAccountsWidget::onUserSplitTypeChosen);

    m_independBox = new QCheckBox(QStringLiteral("独立下单"), toolBar);
    // Only the user's click updates m_independOrder here, and no event is delivered.
    // setIndependOrder's setChecked does not emit clicked.
    connect(m_independBox, &QCheckBox::clicked, this, [this](bool checked) { m_independOrder = checked; });

    grid->addWidget(m_selectAllBox, 0, 0);
    grid->addWidget(m_independBox, 0, 1);
    grid->addWidget(splitCaption, 1, 0);
    grid->addWidget(m_splitTypeBox, 1, 1);
    for (QWidget* widget : {static_cast<QWidget*>(m_selectAllBox), static_cast<QWidget*>(m_independBox),
                            static_cast<QWidget*>(splitCaption), static_cast<QWidget*>(m_splitTypeBox)})
        widget->setMinimumWidth(widget->sizeHint().width());
    // The empty third column takes all the extra width, keeping the controls packed at the left.
    grid->setColumnStretch(2, 1);
}

void COpAccountsWidget::showContextMenu(const QPoint& globalPos)
{
    // Built for each showing and gone when it closes.
    ZR::CMenu menu(this);
    // A disabled entry serves as the heading of the position entries.
    QAction* caption = menu.addAction(QStringLiteral("账号列表位置"));
    caption->setEnabled(false);
    const QList<QPair<QString, int>> positions = {
        {QStringLiteral("左侧"), kPositionLeft},
        {QStringLiteral("右侧"), kPositionRight},
        {QStringLiteral("上方"), kPositionTop},
        {QStringLiteral("下方"), kPositionBottom},
    };
    for (const auto& position : positions) {
        const int value = position.second;
        // value is captured by copy, so each action delivers its own position.
        connect(menu.addAction(position.first), &QAction::triggered, this, [this, value]() { deliverPosition(value); });
    }

    menu.addSeparator();
    QMenu* columnMenu = menu.addMenu(QStringLiteral("显示列"));
    for (int column = 0; column < COpAccountsTableModel::kColumnCount; ++column) {
        // Columns outside kUserHideableColumns (the account column) get no entry.
        if (!(kUserHideableColumns & (1 << column)))
            continue;
        QAction* action = columnMenu->addAction(m_model->headerData(column, Qt::Horizontal).toString());
        action->setCheckable(true);
        // The tick shows the user's mask, not the actual visibility. A column hidden by the tab or
        // by split visibility can still show as ticked.
        action->setChecked(isColumnShownByUser(column));
        connect(action, &QAction::triggered, this, [this, column](bool shown) { onUserColumnToggled(column, shown); });
    }
    // exec blocks until the menu closes; the stack menu and its actions are destroyed on return.
    menu.exec(globalPos);
}

void COpAccountsWidget::deliverPosition(int position)
{
    // p1 is always 0; p2 carries the EPosition value.
    deliverEvent(kPositionEvent, 0, position);
}

void COpAccountsWidget::setTradeOpType(int tradeOpType, bool clearFigures)
{
    FO_RECORD_WIDGET_CALL(tradeOpType, clearFigures);
    // Figures are dropped only when asked and when the tab really changes. Setting the same tab
    // again keeps them.
    if (clearFigures && tradeOpType != m_tradeOpType)
        m_model->clearFigures();
    m_tradeOpType = tradeOpType;
    // The can-order and discount columns depend on the tab, so visibility is recomputed.
    applyColumnVisibility();
    updateStatData();
}

QVector<QString> COpAccountsWidget::getDisplayedAccounts() const
{
    return m_model->keys();
}

QVector<QString> COpAccountsWidget::getSelectedAccounts() const
{
    return m_model->selectedKeys();
}

void COpAccountsWidget::setSelectedAccount(const QString& key, bool selected)
{
    FO_RECORD_WIDGET_CALL(key, selected);
    m_model->setSelected(key, selected);
    // Deferred, so thousands of calls in a row refresh the summary once.
    scheduleStatUpdate();
}

void COpAccountsWidget::refreshAccounts(const std::string& key, bool resetFigures)
{
    FO_RECORD_WIDGET_CALL(utils::CWidgetCallRecorder::argument(key), resetFigures);
    // An empty key reloads every account, keeping figures unless resetFigures is set.
    if (key.empty()) {
        reloadAllAccounts(!resetFigures);
    } else {
        const QString accountKey = QString::fromStdString(key);
        const boost::shared_ptr<CAccount> account = listedAccount(accountKey);
        // An account that is no longer listed, or whose broker type no longer suits the trader
        // type, leaves the list. Otherwise its row is updated or added.
        if (account && listsBrokerType(m_traderType, account->m_brokerType))
            m_model->upsertAccount(rowOfAccount(*account), !resetFigures);
        else
            m_model->removeAccount(accountKey);
    }
    scheduleStatUpdate();
}

void COpAccountsWidget::loadAccountGroupSettings()
{
    FO_RECORD_WIDGET_CALL();
    // Figures survive the reload; only the order and membership of rows change.
    reloadAllAccounts(true);
    // The row count may have changed, so the select-all tick is recomputed now rather than queued.
    syncSelectAllBox();
    updateStatData();
}

void COpAccountsWidget::reloadAllAccounts(bool keepFigures)
{
    QVector<COpAccountsTableModel::AccountRow> rows;
    if (CUserConfig* config = getUserConfig()) {
        // The user's accounts come first in configuration order, then the extra keys not already
        // among the user's keys.
        QVector<boost::shared_ptr<CAccount>> listed = config->getAccountDatas();
        for (const std::string& key : fohost::accounts()->accountsWidgetExtraKeys()) {
            if (!config->m_accountKeys.contains(QString::fromStdString(key)))
                listed.append(fohost::accounts()->account(key));
        }
        rows.reserve(listed.size());
        for (const boost::shared_ptr<CAccount>& account : listed) {
            // Null accounts (unknown extra keys) and unsuitable broker types are dropped.
            if (account && listsBrokerType(m_traderType, account->m_brokerType))
                rows.append(rowOfAccount(*account));
        }
    }
    m_model->resetAccounts(rows, keepFigures);
}

QString COpAccountsWidget::param() const
{
    // Sorted so the same selection always gives the same text.
    QStringList selected = m_model->selection().values();
    std::sort(selected.begin(), selected.end());
    for (QString& key : selected)
        key = CParamFieldCodec::encode(key);

    // Example: with nothing selected, no weights or ratios, default split type and no hidden
    // columns, the text is "v1&sel=&w=&dr=&st=0&ind=0&hide=0".
    QStringList sections{kParamVersion};
    const auto addSection = [&sections](const QString& name, const QString& value) {
        sections.append(name + QLatin1Char('=') + value);
    };
    addSection(kSelectionSection, selected.join(QLatin1Char(',')));
    addSection(kWeightSection, encodeKeyValues(m_model->weights()));
    addSection(kDiscountSection, encodeKeyValues(m_model->discountRatios()));
    addSection(kSplitTypeSection, QString::number(m_splitTypeValue));
    addSection(kIndependSection, m_independOrder ? QStringLiteral("1") : QStringLiteral("0"));
    addSection(kHiddenColumnsSection, QString::number(m_hiddenColumns));
    return sections.join(QLatin1Char('&'));
}

void COpAccountsWidget::setParam(const QString& param)
{
    FO_RECORD_WIDGET_CALL(param);
    // Empty text means nothing stored, so the current settings stay as they are.
    if (param.isEmpty())
        return;

    QHash<QString, QString> values;
    for (const QString& section : param.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Sections without '=' or with an empty name are ignored. This includes the leading "v1",
        // which is not checked.
        const int equals = section.indexOf(QLatin1Char('='));
        // A repeated name replaces the earlier value.
        if (equals > 0)
            values.insert(section.left(equals), section.mid(equals + 1));
    }

    QSet<QString> selection;
    // A missing or empty "sel" section selects nothing.
    for (const QString& item : values.value(kSelectionSection).split(QLatin1Char(','), Qt::SkipEmptyParts))
        selection.insert(CParamFieldCodec::decode(item));
    m_model->setSelection(selection);
    m_model->setWeights(decodeKeyValues(values.value(kWeightSection)));
    m_model->setDiscountRatios(decodeKeyValues(values.value(kDiscountSection)));

    bool ok = false;
    const int splitTypeValue = values.value(kSplitTypeSection).toInt(&ok);
    // A missing, unreadable or unknown split type falls back to kSplitByWeight. setSplitType also
    // moves the combo box.
    setSplitType(ok && (splitTypeValue == kSplitByWeight || splitTypeValue == kSplitEvenly) ? splitTypeValue
                                                                                              : kSplitByWeight);
    // Only the exact text "1" turns independent orders on.
    setIndependOrder(values.value(kIndependSection) == QLatin1String("1"));
    // Bits of columns the user may not hide are dropped, so stored text can never hide the account
    // column.
    m_hiddenColumns = values.value(kHiddenColumnsSection).toInt() & kUserHideableColumns;

    // Done after the model changes, so visibility, the select-all tick and the summary reflect the
    // restored state.
    applyColumnVisibility();
    syncSelectAllBox();
    updateStatData();
}

void COpAccountsWidget::setCanOrderNum(const std::string& key, const CCanOrderNum& record)
{
    FO_RECORD_WIDGET_CALL(utils::CWidgetCallRecorder::argument(key), QVariantMap{{"0", record.m_buyOpen}, {"3", record.m_sellOpen}, {"1", record.m_sellCloseHis}, {"4", record.m_buyCloseHis}, {"2", record.m_sellCloseToday}, {"5", record.m_buyCloseToday}});
    m_model->setCanOrderNum(QString::fromStdString(key), record);
}

std::optional<CCanOrderNum> COpAccountsWidget::canOrderNum(const std::string& key) const
{
    return m_model->canOrderNum(QString::fromStdString(key));
}

void COpAccountsWidget::setAccountSplitVol(const QMap<std::string, QPair<double, double>>& volumes, bool replace,
                                           const QString& unit, int decimals)
{
    FO_RECORD_WIDGET_CALL(utils::CWidgetCallRecorder::argument(volumes), replace, unit, decimals);
    // A call identical to the last one is skipped only while the model's split revision is still
    // the one that call produced. If the model changed the split since, the same map is applied
    // again.
    if (m_shownSplit && m_shownSplit->revision == m_model->splitRevision() && m_shownSplit->replace == replace
        && m_shownSplit->unit == unit && m_shownSplit->decimals == decimals && m_shownSplit->volumes == volumes)
        return;
    QHash<QString, double> byKey;
    byKey.reserve(volumes.size());
    for (auto it = volumes.constBegin(); it != volumes.constEnd(); ++it)
        byKey.insert(QString::fromStdString(it.key()), it.value().first);
    m_model->setSplitVolumes(byKey, replace, unit, decimals);
    // The revision is read after the model update, so the next identical call matches it.
    m_shownSplit = ShownSplit{volumes, replace, unit, decimals, m_model->splitRevision()};
    scheduleStatUpdate();
}

double COpAccountsWidget::splitVolumeOf(const std::string& key) const
{
    return m_model->splitVolume(QString::fromStdString(key));
}

void COpAccountsWidget::setSplitVisible(bool visible)
{
    FO_RECORD_WIDGET_CALL(visible);
    m_splitVisible = visible;
    applyColumnVisibility();
}

double COpAccountsWidget::getAccountWeight(const QString& key) const
{
    return m_model->weight(key);
}

quint64 COpAccountsWidget::accountsRevision() const
{
    return m_model->accountsRevision();
}

void COpAccountsWidget::setAccountWeight(const QString& key, double weight)
{
    FO_RECORD_WIDGET_CALL(key, weight);
    m_model->setWeight(key, weight);
}

int COpAccountsWidget::splitType() const
{
    return m_splitTypeValue;
}

void COpAccountsWidget::setSplitType(int splitType)
{
    FO_RECORD_WIDGET_CALL(splitType);
    // Values other than the two ESplitType values leave the type and the combo box unchanged.
    if (splitType != kSplitByWeight && splitType != kSplitEvenly)
        return;
    m_splitTypeValue = splitType;
    if (m_splitTypeBox)
        m_splitTypeBox->setCurrentIndex(m_splitTypeBox->findData(splitType));
}

std::map<std::string, double> COpAccountsWidget::getSelectedAccountsWeights() const
{
    std::map<std::string, double> result;
    // Ordered by key text, not by display order.
    for (const QString& key : m_model->selectedKeys())
        result[key.toStdString()] = m_model->weight(key);
    return result;
}

bool COpAccountsWidget::isIndependOrder() const
{
    return m_independOrder;
}

void COpAccountsWidget::setIndependOrder(bool independ)
{
    FO_RECORD_WIDGET_CALL(independ);
    m_independOrder = independ;
    if (m_independBox)
        m_independBox->setChecked(independ);
}

void COpAccountsWidget::setNextUser(const QString& key, const std::string& user)
{
    FO_RECORD_WIDGET_CALL(key, utils::CWidgetCallRecorder::argument(user));
    if (user.empty())
        m_nextUsers.remove(key);
    else
        m_nextUsers.insert(key, user);
}

QMap<int, std::string> COpAccountsWidget::getSelectedNextUsers() const
{
    QMap<int, std::string> result;
    // Returns at once when no account has a next user.
    if (m_nextUsers.isEmpty())
        return result;
    const QVector<QString> selected = m_model->selectedKeys();
    // Indices are positions in selectedKeys, the same order as getSelectedAccounts. Example:
    // selected [A, B, C] with a next user only for C gives {2: that user}.
    for (int index = 0; index < selected.size(); ++index) {
        const auto it = m_nextUsers.constFind(selected.at(index));
        if (it != m_nextUsers.constEnd())
            result.insert(index, it.value());
    }
    return result;
}

QMap<std::string, double> COpAccountsWidget::getAccountsDiscountRatio() const
{
    QMap<std::string, double> result;
    const QHash<QString, double> ratios = m_model->discountRatios();
    for (auto it = ratios.constBegin(); it != ratios.constEnd(); ++it) {
        // Ratios kept by the model for accounts no longer listed are left out.
        if (m_model->rowOfKey(it.key()) >= 0)
            result.insert(it.key().toStdString(), it.value());
    }
    return result;
}

void COpAccountsWidget::setAccountDiscountRatio(const QString& key, double ratio)
{
    FO_RECORD_WIDGET_CALL(key, ratio);
    // The no-value marker clears the account's ratio; any other value is passed on as is.
    m_model->setDiscountRatio(key, utils::isNoValue(ratio) ? std::nullopt : std::optional<double>(ratio));
}

void COpAccountsWidget::resetByCommand(const boost::shared_ptr<qpservice::COrderCommand>& command)
{
    FO_RECORD_WIDGET_CALL(command ? utils::CWidgetCallRecorder::argument(command->m_key) : QVariant());
    if (!command)
        return;
    QSet<QString> keys;
    for (const qpservice::CCodeOrderParam& line : command->m_lines) {
        // Lines without an account are skipped, and repeated accounts collapse in the set.
        if (line.m_account)
            keys.insert(QString::fromStdString(line.m_account->getKey()));
    }
    // Set from code, so no selection event is delivered.
    m_model->setSelection(keys);
    syncSelectAllBox();
    updateStatData();
}

void COpAccountsWidget::resetDispatchUserUi(bool reset)
{
    FO_RECORD_WIDGET_CALL(reset);
    // reset == false locks the selection; true unlocks it.
    m_model->setSelectionLocked(!reset);
    if (m_selectAllBox)
        m_selectAllBox->setEnabled(reset);
}

bool COpAccountsWidget::isSelectionLocked() const
{
    return m_model->isSelectionLocked();
}

void COpAccountsWidget::updateStatData()
{
    if (m_statLabel)
        m_statLabel->setText(statText());
}

QString COpAccountsWidget::statText() const
{
    const QVector<QString> selected = m_model->selectedKeys();
    double totalSplit = 0.0;
    for (const QString& key : selected) {
        // Accounts showing no split volume add nothing. Example: A = 10 and B with no value give a
        // total of 10.
        const double volume = m_model->splitVolume(key);
        if (!utils::isNoValue(volume))
            totalSplit += volume;
    }
    return QStringLiteral("已选 %1/%2 个账号  拆分合计 %3")
        .arg(selected.size())
        .arg(m_model->rowCount())
        .arg(CParamFieldCodec::formatNumber(totalSplit));
}

bool COpAccountsWidget::isColumnShownByUser(int column) const
{
    // Columns out of range count as not shown. Otherwise a set bit means the user hid the column.
    return column >= 0 && column < COpAccountsTableModel::kColumnCount && !(m_hiddenColumns & (1 << column));
}

bool COpAccountsWidget::isColumnVisible(int column) const
{
    // Reads the view, so it reflects the last applyColumnVisibility.
    return !m_view->isColumnHidden(column);
}

void COpAccountsWidget::applyColumnVisibility()
{
    // Example: on any tab other than kOpenCloseTab, the can-order range and the discount column
    // are hidden whatever the user chose. The split column is hidden while m_splitVisible is
    // false.
    const bool openClose = m_tradeOpType == kOpenCloseTab;
    for (int column = 0; column < COpAccountsTableModel::kColumnCount; ++column) {
        bool visible = isColumnShownByUser(column);
        if (column >= COpAccountsTableModel::kColumnBuyOpen && column <= COpAccountsTableModel::kColumnBuyCloseToday)
            visible = visible && openClose;
        else if (column == COpAccountsTableModel::kColumnDiscount)
            visible = visible && openClose;
        else if (column == COpAccountsTableModel::kColumnSplit)
            visible = visible && m_splitVisible;
        m_view->setColumnHidden(column, !visible);
    }
}

void COpAccountsWidget::onUserSelectionChanged()
{
    syncSelectAllBox();
    updateStatData();
    // The tick and summary are refreshed at once, before the owner hears of the change.
    deliverEvent(kSelectionEvent, 0, 0);
}

void COpAccountsWidget::onUserSelectAll(bool checked)
{
    // A locked selection ignores the click.
    if (m_model->isSelectionLocked())
        return;
    QSet<QString> selection = m_model->selection();
    const int before = selection.size();
    // Every listed key is added or removed. Selected keys that are not listed are kept.
    for (const QString& key : m_model->keys()) {
        if (checked)
            selection.insert(key);
        else
            selection.remove(key);
    }
    // No change, no event. For example, ticking "全选" when every listed account is already
    // selected.
    if (selection.size() == before)
        return;
    m_model->setSelection(selection);
    onUserSelectionChanged();
}

void COpAccountsWidget::onUserSplitTypeChosen(int index)
{
    // The item data holds the ESplitType value given in buildToolBar.
    const int chosen = m_splitTypeBox->itemData(index).toInt();
    // Choosing the current type again delivers nothing.
    if (chosen == m_splitTypeValue)
        return;
    m_splitTypeValue = chosen;
    deliverEvent(kRefreshSplitEvent, 0, 0);
}

void COpAccountsWidget::onUserColumnToggled(int column, bool shown)
{
    // The column comes from the context menu, which offers only hideable columns.
    if (shown)
        m_hiddenColumns &= ~(1 << column);
    else
        m_hiddenColumns |= (1 << column);
    applyColumnVisibility();
}

void COpAccountsWidget::scheduleStatUpdate()
{
    // Callers may come once per account (a refresh or a selection for each of thousands of accounts): the
    // summary, which reads every row, is refreshed once after them.
    if (m_statUpdatePending)
        return;
    // The flag is cleared inside the queued call before the refresh, so calls made afterwards
    // schedule a new one.
    m_statUpdatePending = true;
    // Queued, so it runs once control returns to the event loop. With this as the context object,
    // it is dropped if the widget is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this]() {
            m_statUpdatePending = false;
            syncSelectAllBox();
            updateStatData();
        },
        Qt::QueuedConnection);
}

void COpAccountsWidget::syncSelectAllBox()
{
    if (!m_selectAllBox)
        return;
    const int listed = m_model->rowCount();
    // Ticked only when at least one account is listed and all of them are selected; an empty list
    // leaves it unticked. setChecked does not emit clicked, so no event follows.
    m_selectAllBox->setChecked(listed > 0 && m_model->selectedKeys().size() == listed);
}

} // namespace TC
