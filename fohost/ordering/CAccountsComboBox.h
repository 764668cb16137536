#pragma once

#include "fohost/toolkit/CEventWidgetT.h"

#include <QComboBox>
#include <QPair>
#include <QString>

namespace TC {

// A box choosing one of the user's accounts of one broker type. Item 0 is a placeholder meaning "no account";
// every other item shows an account and holds its key as item data. The user choosing an item delivers 1188
// (p1 = selection type, p2 = the item index, text = the account key); changes from code deliver nothing.
class CAccountsComboBox : public ZR::CEventWidgetT<QComboBox>
{
    Q_OBJECT
public:
    // Delivered when the user chooses an entry: (kSelectionChangedEvent, ESelectionType, index, key).
    static constexpr int kSelectionChangedEvent = 1188;

    // How items read: account display text only, or display text followed by the account key.
    enum EDisplayMode { kDisplayText = 0, kDisplayTextAndKey = 1 };
    // Selection types of getSelection().
    enum ESelectionType { kSelectionNone = 0, kSelectionAccount = 1 };

    CAccountsComboBox(int displayMode, QWidget* parent);
    ~CAccountsComboBox() override;

    // (Re)fills the box with the current user's accounts of `brokerType`, in the user's order. The chosen
    // account stays chosen when it is still listed; otherwise the placeholder is chosen.
    void setBrokerType(int brokerType);
    int brokerType() const { return m_brokerType; }

    // (1, key) when an account is chosen, (0, "") otherwise.
    QPair<int, QString> getSelection() const;
    // Type 1 chooses the account `key` (the placeholder when it is not listed); any other type the placeholder.
    void setSelection(int type, const QString& key);

private:
    void onActivated(int index);

    int m_displayMode;
    int m_brokerType = -1;
};

} // namespace TC
