/*
 * Keeps one AccountRow per listed account in m_rows, with m_rowOfKey mapping each key to its row.
 * Every reset, insert and removal keeps that index in step. Selection, weights and discount ratios
 * sit in separate maps keyed by account, so they do not depend on which accounts are listed.
 * Can-order numbers and split volumes live in the rows themselves and are dropped on reload unless
 * keepFigures is set. setData() checks user input and emits the user* signals. All other setters
 * emit only dataChanged, and the two revision counters tell callers when the rows, splits or
 * weights may have changed.
 */
#include "fohost/ordering/COpAccountsTableModel.h"

#include "fohost/ordering/CParamFieldCodec.h"
#include "fohost/utils/NumericClamp.h"

#include <algorithm>
#include <cmath>

namespace TC {

namespace {

// Indexed by EColumn; headerData() range-checks the section against kColumnCount before reading
// this array.
const char* const kColumnTitles[COpAccountsTableModel::kColumnCount] = {
    "账号", "名称", "可买开", "可卖开", "可卖平", "可买平", "可卖平今", "可买平今", "拆分数量", "权重",
    "折算比例",
};

// The record's quantity a can-order column shows.
qint64 canOrderOfColumn(const CCanOrderNum& record, int column)
{
    // The default branch serves kColumnBuyCloseToday; callers reach this only after
    // isCanOrderColumn() passes.
    switch (column) {
    case COpAccountsTableModel::kColumnBuyOpen: return record.m_buyOpen;
    case COpAccountsTableModel::kColumnSellOpen: return record.m_sellOpen;
    case COpAccountsTableModel::kColumnSellCloseHis: return record.m_sellCloseHis;
    case COpAccountsTableModel::kColumnBuyCloseHis: return record.m_buyCloseHis;
    case COpAccountsTableModel::kColumnSellCloseToday: return record.m_sellCloseToday;
    default: return record.m_buyCloseToday;
    }
}

bool isCanOrderColumn(int column)
{
    // This check relies on the six can-order columns being contiguous in EColumn, from
    // kColumnBuyOpen to kColumnBuyCloseToday.
    return column >= COpAccountsTableModel::kColumnBuyOpen && column <= COpAccountsTableModel::kColumnBuyCloseToday;
}

// Numbers typed by the user: plain decimal text; anything else reads as NaN.
double parseUserNumber(const QVariant& value)
{
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    // For example, " 2.5 " reads as 2.5, while "abc" or "" reads as NaN. Both isValidWeight() and
    // isValidDiscountRatio() reject NaN through std::isfinite.
    return ok ? number : std::nan("");
}

} // namespace

COpAccountsTableModel::COpAccountsTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

COpAccountsTableModel::~COpAccountsTableModel() = default;

int COpAccountsTableModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table, so a valid parent has no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int COpAccountsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant COpAccountsTableModel::data(const QModelIndex& index, int role) const
{
    // The row bound guards against an index kept by a view after the rows shrank.
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const AccountRow& row = m_rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Edited numbers are offered as text, so that the editor takes any precision.
        return displayValue(row, column);
    case Qt::CheckStateRole:
        if (column == kColumnAccount)
            return m_selected.contains(row.key) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::ToolTipRole:
        return column == kColumnAccount || column == kColumnName ? QVariant(row.key) : QVariant();
    case Qt::TextAlignmentRole:
        return column == kColumnAccount || column == kColumnName
            ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
            : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant COpAccountsTableModel::displayValue(const AccountRow& row, int column) const
{
    if (column == kColumnAccount)
        return row.key;
    if (column == kColumnName)
        return row.displayText;
    if (isCanOrderColumn(column)) {
        // A row with no record yet shows blank, and a kUnknown quantity shows "--".
        if (!row.canOrderNum)
            return QString();
        const qint64 lots = canOrderOfColumn(*row.canOrderNum, column);
        return lots == CCanOrderNum::kUnknown ? QStringLiteral("--") : QString::number(lots);
    }
    if (column == kColumnSplit)
        return utils::isNoValue(row.splitVolume) ? QString()
                                                 : QString::number(row.splitVolume, 'f', m_splitDecimals);
    if (column == kColumnWeight)
        return CParamFieldCodec::formatNumber(weight(row.key));
    if (column == kColumnDiscount)
        return hasDiscountRatio(row.key) ? CParamFieldCodec::formatNumber(discountRatio(row.key)) : QString();
    return QVariant();
}

QVariant COpAccountsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display titles are supplied; vertical headers get nothing.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return QVariant();
    const QString title = QString::fromUtf8(kColumnTitles[section]);
    // When a split unit is set, it is appended to the split column title in parentheses.
    if (section == kColumnSplit && !m_splitUnit.isEmpty())
        return QStringLiteral("%1(%2)").arg(title, m_splitUnit);
    return title;
}

Qt::ItemFlags COpAccountsTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The box is checkable only while unlocked; setData() refuses a check change while locked as
    // well.
    if (index.column() == kColumnAccount && !m_selectionLocked)
        result |= Qt::ItemIsUserCheckable;
    if (index.column() == kColumnWeight || index.column() == kColumnDiscount)
        result |= Qt::ItemIsEditable;
    return result;
}

bool COpAccountsTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    const QString key = m_rows.at(index.row()).key;
    const int column = index.column();

    if (role == Qt::CheckStateRole && column == kColumnAccount) {
        if (m_selectionLocked)
            return false;
        const bool selected = value.toInt() == Qt::Checked;
        // An unchanged state counts as accepted but emits no userSelectionChanged.
        if (selected == m_selected.contains(key))
            return true;
        setSelected(key, selected);
        emit userSelectionChanged();
        return true;
    }
    if (role != Qt::EditRole)
        return false;

    if (column == kColumnWeight) {
        const double newWeight = parseUserNumber(value);
        // Unparsable text and negative weights are refused; a weight of 0 is accepted.
        if (!isValidWeight(newWeight))
            return false;
        // Re-entering the current weight succeeds without a signal; an unset weight compares as 1.
        if (newWeight == weight(key))
            return true;
        setWeight(key, newWeight);
        emit userWeightsChanged();
        return true;
    }
    if (column == kColumnDiscount) {
        // Empty text clears the ratio; otherwise the ratio must exceed kEpsilon, so 0 and negative
        // values are refused.
        const bool clearing = value.toString().trimmed().isEmpty();
        const double ratio = clearing ? 0.0 : parseUserNumber(value);
        if (!clearing && !isValidDiscountRatio(ratio))
            return false;
        // Nothing changes when clearing a ratio that is absent, or when entering the ratio already
        // stored.
        if (clearing ? !hasDiscountRatio(key) : (hasDiscountRatio(key) && discountRatio(key) == ratio))
            return true;
        setDiscountRatio(key, clearing ? std::nullopt : std::optional<double>(ratio));
        emit userWeightsChanged();
        return true;
    }
    return false;
}

void COpAccountsTableModel::resetAccounts(const QVector<AccountRow>& rows, bool keepFigures)
{
    // Both revisions move on every reset, even one that lists the same accounts.
    ++m_splitRevision;
    ++m_accountsRevision;
    beginResetModel();
    // The old rows and index are copied before clearing, so figures can be carried over by key.
    const QVector<AccountRow> previous = m_rows;
    const QHash<QString, int> previousRowOfKey = m_rowOfKey;
    m_rows.clear();
    m_rowOfKey.clear();
    m_rows.reserve(rows.size());
    for (const AccountRow& source : rows) {
        // Empty and repeated keys are skipped, so the first occurrence wins: rows A, B, A give A
        // at row 0 and B at row 1.
        if (source.key.isEmpty() || m_rowOfKey.contains(source.key))
            continue;
        AccountRow row = source;
        // Figures arriving with the source row are discarded; they are only ever taken from the
        // previous list.
        row.canOrderNum.reset();
        row.splitVolume = utils::kNoValue;
        const int previousRow = previousRowOfKey.value(row.key, -1);
        if (keepFigures && previousRow >= 0) {
            row.canOrderNum = previous.at(previousRow).canOrderNum;
            row.splitVolume = previous.at(previousRow).splitVolume;
        }
        // The new row's index is taken before the append, so it equals the row's final position.
        m_rowOfKey.insert(row.key, m_rows.size());
        m_rows.append(row);
    }
    endResetModel();
}

void COpAccountsTableModel::upsertAccount(const AccountRow& source, bool keepFigures)
{
    if (source.key.isEmpty())
        return;
    ++m_splitRevision;
    ++m_accountsRevision;
    const int existing = rowOfKey(source.key);
    if (existing >= 0) {
        AccountRow& row = m_rows[existing];
        // For a listed account, only the display text is taken from source; it keeps its position
        // and its figures unless keepFigures is false.
        row.displayText = source.displayText;
        if (!keepFigures) {
            row.canOrderNum.reset();
            row.splitVolume = utils::kNoValue;
        }
        emitRowChanged(existing, 0, kColumnCount - 1);
        return;
    }
    // A newly appended account always starts without figures, whatever keepFigures says.
    AccountRow row = source;
    row.canOrderNum.reset();
    row.splitVolume = utils::kNoValue;
    const int newRow = m_rows.size();
    beginInsertRows(QModelIndex(), newRow, newRow);
    m_rows.append(row);
    m_rowOfKey.insert(row.key, newRow);
    endInsertRows();
}

void COpAccountsTableModel::removeAccount(const QString& key)
{
    // The accounts revision moves even when the key is not listed; the split revision moves only
    // when a row actually goes.
    ++m_accountsRevision;
    const int row = rowOfKey(key);
    if (row < 0)
        return;
    ++m_splitRevision;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.remove(row);
    m_rowOfKey.remove(key);
    // Rows after the removed one shift up. Removing B from A, B, C rewrites C's entry from 2 to 1
    // before views are told the removal ended.
    rebuildIndexFrom(row);
    endRemoveRows();
}

void COpAccountsTableModel::rebuildIndexFrom(int firstRow)
{
    for (int row = firstRow; row < m_rows.size(); ++row)
        m_rowOfKey.insert(m_rows.at(row).key, row);
}

QString COpAccountsTableModel::keyAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).key : QString();
}

QVector<QString> COpAccountsTableModel::keys() const
{
    QVector<QString> result;
    result.reserve(m_rows.size());
    for (const AccountRow& row : m_rows)
        result.append(row.key);
    return result;
}

QVector<QString> COpAccountsTableModel::selectedKeys() const
{
    QVector<QString> result;
    // Keys come out in row order; selected keys that are not listed are left out.
    if (m_selected.isEmpty())
        return result;
    for (const AccountRow& row : m_rows) {
        if (m_selected.contains(row.key))
            result.append(row.key);
    }
    return result;
}

void COpAccountsTableModel::setSelected(const QString& key, bool selected)
{
    // A key that is not listed is still recorded, so a restored selection applies once the account
    // appears; only listed rows repaint.
    if (key.isEmpty() || selected == m_selected.contains(key))
        return;
    if (selected)
        m_selected.insert(key);
    else
        m_selected.remove(key);
    const int row = rowOfKey(key);
    if (row >= 0)
        emitRowChanged(row, kColumnAccount, kColumnAccount);
}

void COpAccountsTableModel::setSelection(const QSet<QString>& keys)
{
    m_selected = keys;
    // The empty key is dropped, keeping m_selected free of it as setSelected() does. The whole
    // column repaints even when nothing changed.
    m_selected.remove(QString());
    emitColumnChanged(kColumnAccount, kColumnAccount);
}

void COpAccountsTableModel::setSelectionLocked(bool locked)
{
    if (locked == m_selectionLocked)
        return;
    m_selectionLocked = locked;
    emitColumnChanged(kColumnAccount, kColumnAccount);
}

void COpAccountsTableModel::setCanOrderNum(const QString& key, const CCanOrderNum& record)
{
    const int row = rowOfKey(key);
    if (row < 0)
        return;
    // Handing over the record already shown (the page and the tabbed widget both relay each record) costs
    // nothing: no repaint is asked for.
    if (m_rows.at(row).canOrderNum == record)
        return;
    m_rows[row].canOrderNum = record;
    // Only the six can-order cells of that row repaint.
    emitRowChanged(row, kColumnBuyOpen, kColumnBuyCloseToday);
}

std::optional<CCanOrderNum> COpAccountsTableModel::canOrderNum(const QString& key) const
{
    const int row = rowOfKey(key);
    return row >= 0 ? m_rows.at(row).canOrderNum : std::nullopt;
}

void COpAccountsTableModel::setSplitVolumes(const QHash<QString, double>& volumes, bool replace, const QString& unit,
                                            int decimals)
{
    ++m_splitRevision;
    // Decimals are clamped, so 12 becomes 8 and -1 becomes 0.
    const int clampedDecimals = std::clamp(decimals, 0, 8);
    if (unit != m_splitUnit) {
        m_splitUnit = unit;
        // The header is refreshed only when the unit text actually changes.
        emit headerDataChanged(Qt::Horizontal, kColumnSplit, kColumnSplit);
    }
    const bool formatChanged = clampedDecimals != m_splitDecimals;
    m_splitDecimals = clampedDecimals;
    if (replace) {
        for (AccountRow& row : m_rows)
            row.splitVolume = volumes.value(row.key, utils::kNoValue);
        emitColumnChanged(kColumnSplit, kColumnSplit);
        return;
    }
    for (auto it = volumes.constBegin(); it != volumes.constEnd(); ++it) {
        const int row = rowOfKey(it.key());
        if (row < 0)
            continue;
        m_rows[row].splitVolume = it.value();
        // When the precision changed, every row's text changes, so per-row repaints are skipped
        // and the whole column repaints once after the loop.
        if (!formatChanged)
            emitRowChanged(row, kColumnSplit, kColumnSplit);
    }
    if (formatChanged)
        emitColumnChanged(kColumnSplit, kColumnSplit);
}

double COpAccountsTableModel::splitVolume(const QString& key) const
{
    const int row = rowOfKey(key);
    return row >= 0 ? m_rows.at(row).splitVolume : utils::kNoValue;
}

void COpAccountsTableModel::clearFigures()
{
    ++m_splitRevision;
    for (AccountRow& row : m_rows) {
        row.canOrderNum.reset();
        row.splitVolume = utils::kNoValue;
    }
    // This range covers the six can-order columns and the split column together.
    emitColumnChanged(kColumnBuyOpen, kColumnSplit);
}

void COpAccountsTableModel::setWeight(const QString& key, double newWeight)
{
    if (key.isEmpty() || !isValidWeight(newWeight))
        return;
    ++m_accountsRevision;
    // A weight of 1 is the default; only other weights are kept.
    if (newWeight == 1.0)
        m_weights.remove(key);
    else
        m_weights.insert(key, newWeight);
    const int row = rowOfKey(key);
    if (row >= 0)
        emitRowChanged(row, kColumnWeight, kColumnWeight);
}

void COpAccountsTableModel::setWeights(const QHash<QString, double>& weights)
{
    ++m_accountsRevision;
    m_weights.clear();
    for (auto it = weights.constBegin(); it != weights.constEnd(); ++it) {
        // Empty keys, invalid weights and weights of 1 are dropped, so {A:2, B:1, C:-1} keeps only
        // A:2.
        if (!it.key().isEmpty() && isValidWeight(it.value()) && it.value() != 1.0)
            m_weights.insert(it.key(), it.value());
    }
    emitColumnChanged(kColumnWeight, kColumnWeight);
}

void COpAccountsTableModel::setDiscountRatio(const QString& key, std::optional<double> ratio)
{
    // std::nullopt removes the ratio. An invalid ratio is ignored and leaves the previous one in
    // place.
    if (key.isEmpty() || (ratio && !isValidDiscountRatio(*ratio)))
        return;
    if (ratio)
        m_discounts.insert(key, *ratio);
    else
        m_discounts.remove(key);
    const int row = rowOfKey(key);
    if (row >= 0)
        emitRowChanged(row, kColumnDiscount, kColumnDiscount);
}

void COpAccountsTableModel::setDiscountRatios(const QHash<QString, double>& ratios)
{
    m_discounts.clear();
    // The whole map is replaced, and entries with empty keys or invalid ratios are dropped.
    for (auto it = ratios.constBegin(); it != ratios.constEnd(); ++it) {
        if (!it.key().isEmpty() && isValidDiscountRatio(it.value()))
            m_discounts.insert(it.key(), it.value());
    }
    emitColumnChanged(kColumnDiscount, kColumnDiscount);
}

bool COpAccountsTableModel::isValidWeight(double weight)
{
    // Zero is accepted, but kNoValue (DBL_MAX) is refused even though it is finite.
    return std::isfinite(weight) && weight >= 0.0 && !utils::isNoValue(weight);
}

bool COpAccountsTableModel::isValidDiscountRatio(double ratio)
{
    // The ratio must be strictly above kEpsilon, so zero and near-zero values are refused.
    return std::isfinite(ratio) && ratio > utils::kEpsilon && !utils::isNoValue(ratio);
}

void COpAccountsTableModel::emitRowChanged(int row, int firstColumn, int lastColumn)
{
    emit dataChanged(index(row, firstColumn), index(row, lastColumn));
}

void COpAccountsTableModel::emitColumnChanged(int firstColumn, int lastColumn)
{
    // On an empty model no signal is sent, since index(-1, …) would be invalid.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, firstColumn), index(m_rows.size() - 1, lastColumn));
}

} // namespace TC
