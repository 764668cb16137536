/*
 * Lists the current user's accounts of one broker type behind a placeholder item at index 0, with
 * each account's key stored as item data. setBrokerType() removes every item after the
 * placeholder, adds the matching accounts and then restores the earlier choice by key through
 * setSelection(). getSelection() treats index 0 and below as no account. Only user activations
 * reach onActivated(), which forwards the selection through deliverEvent().
 */
#include "fohost/ordering/CAccountsComboBox.h"

#include "fohost/services/CUserConfig.h"

namespace TC {

namespace {
const QString kPlaceholderText = QStringLiteral("选择账号");
}

CAccountsComboBox::CAccountsComboBox(int displayMode, QWidget* parent)
    : ZR::CEventWidgetT<QComboBox>(parent)
    , m_displayMode(displayMode)
{
    setObjectName(QStringLiteral("accounts_combo_box"));
    addItem(kPlaceholderText);
    // activated() is emitted for the user's choices only, never for changes made from code.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &CAccountsComboBox::onActivated);
}

CAccountsComboBox::~CAccountsComboBox() = default;

void CAccountsComboBox::setBrokerType(int brokerType)
{
    m_brokerType = brokerType;
    // The key is read before the items are removed, because removing items moves the current
    // index.
    const QString chosenKey = getSelection().second;
    // Keep the placeholder (its text may have been changed by the owner) and rebuild the rest.
    while (count() > 1)
        removeItem(count() - 1);
    // The box is empty here only if the placeholder itself was removed from outside; it is then
    // added again.
    if (count() == 0)
        addItem(kPlaceholderText);

    if (CUserConfig* config = getUserConfig()) {
        for (const boost::shared_ptr<CAccount>& account : config->getAccountDatas()) {
            if (!account || account->m_brokerType != brokerType)
                continue;
            const QString key = QString::fromStdString(account->key());
            const QString text = m_displayMode == kDisplayTextAndKey
                ? QStringLiteral("%1 (%2)").arg(account->displayText(), key)
                : account->displayText();
            addItem(text, key);
        }
    }
    // An empty key, or a key whose account is no longer of this broker type, makes findData()
    // miss, which selects the placeholder.
    setSelection(chosenKey.isEmpty() ? kSelectionNone : kSelectionAccount, chosenKey);
}

QPair<int, QString> CAccountsComboBox::getSelection() const
{
    // Index -1 (no current item) and 0 (the placeholder) both read as no account.
    if (currentIndex() <= 0)
        return qMakePair(static_cast<int>(kSelectionNone), QString());
    return qMakePair(static_cast<int>(kSelectionAccount), currentData().toString());
}

void CAccountsComboBox::setSelection(int type, const QString& key)
{
    const int index = type == kSelectionAccount && !key.isEmpty() ? findData(key) : -1;
    // Both a miss (-1) and the placeholder (0) end on index 0, so the box never stays without a
    // current item.
    setCurrentIndex(index > 0 ? index : 0);
}

void CAccountsComboBox::onActivated(int index)
{
    const QPair<int, QString> selection = getSelection();
    // p1 and text come from getSelection(), p2 is the activated index; for the placeholder the key
    // is empty.
    deliverEvent(kSelectionChangedEvent, selection.first, index, selection.second, nullptr);
}

} // namespace TC
