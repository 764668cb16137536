#pragma once

#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/toolkit/CBaseWidget.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <string>

class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace qpservice {
class CPositionRecord;
}

namespace TC {

// Common behaviour of the terminal's exercise, roll and hedge pages: a title, the instrument, a volume, the
// accounts chosen in the shared accounts widget, the lots those accounts hold in the instrument, and an
// optional worked command. Every operation the owner calls is recorded in the terminal's journal as
// "pageCall" {page, method, args}.
//
// Events delivered on user actions: 1183 (refresh split) when the user changes the volume or the instrument.
class COpTerminalOperationPage : public ZR::CBaseWidget
{
    Q_OBJECT
public:
    ~COpTerminalOperationPage() override;

    // The page's settings: instrument, volume and the page's own fields, percent-encoded and joined by ",".
    // A second round trip returns the same text; unreadable fields fall back to their defaults.
    void setParam(const QString& param);
    QString param() const;

    void setAccountsWidget(COpAccountsWidget* accountsWidget);
    // Recomputes the lots the selected accounts hold in the instrument (shown as "可用数量").
    void calcCanOrderNum();
    // Splits the volume over the selected accounts through the trade client and shows the shares in the
    // accounts widget (an empty split clears them).
    void updateSplit();
    void changeSelectedAccounts(QVector<QString> accounts);
    void setStockCode(QString code);
    // Works the command `key`: its first line's instrument and the lots its lines still allow fill the entry,
    // which the command then fixes. An empty key, or a key without a command, releases the entry.
    void setCommand(std::string key);
    // Enables or disables the entry of the worked command `key`; other keys change nothing.
    void setEnableCmdOrder(std::string key, bool enable);
    // Applies the user's trading right to the entry.
    void updateOpWidgetUi();
    QSize getMinSize() const;
    void handleScaleChanged();

    QString pageName() const { return m_pageName; }
    int traderType() const { return m_traderType; }
    int operationTab() const { return m_operationTab; }
    COpAccountsWidget* accountsWidget() const { return m_accountsWidget; }
    QString stockCode() const;
    qint64 volume() const;
    qint64 availableVolume() const { return m_availableVolume; }
    QVector<QString> selectedAccounts() const { return m_selectedAccounts; }
    std::string commandKey() const { return m_commandKey; }
    bool isEntryEnabled() const;

protected:
    // `pageName` names the page in the journal ("exercise", "renew", "hedge"); `title` is shown on top.
    COpTerminalOperationPage(const QString& pageName, const QString& title, int traderType, int operationTab,
                             QWidget* parent);

    // Rows of the page's form; subclasses add their own fields below the common ones.
    QFormLayout* formLayout() const { return m_form; }
    // Whether a position of the instrument counts toward the available lots; every position by default.
    virtual bool countsPosition(const qpservice::CPositionRecord& position) const;
    // The page's own fields in the settings text, after the instrument and the volume.
    virtual QStringList extraParamFields() const;
    // Restores the page's own fields from what the text holds (possibly fewer fields than written).
    virtual void applyExtraParamFields(const QStringList& fields);
    // Recomputes the figures after the user changed one of the page's own fields.
    void userChangedEntry();

private:
    void journalCall(const QString& method, const QVariantList& args = QVariantList()) const;
    void recalcAvailable();
    void applySplit();
    void applyEntryEnabled();
    void refreshStatus();
    void setVolumeSilently(qint64 volume);

    QString m_pageName;
    int m_traderType;
    int m_operationTab;
    QLabel* m_titleLabel;
    QFormLayout* m_form;
    QLineEdit* m_codeEdit;
    QSpinBox* m_volumeBox;
    QLabel* m_availableLabel;
    QLabel* m_statusLabel;
    QPointer<COpAccountsWidget> m_accountsWidget;
    QVector<QString> m_selectedAccounts;
    qint64 m_availableVolume = 0;
    std::string m_commandKey;
    bool m_commandBound = false;
    bool m_commandOrderEnabled = true;
    bool m_tradingAllowed = true;
};

} // namespace TC
