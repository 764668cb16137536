#pragma once

#include "fohost/toolkit/CWidgetList.h"
#include "fohost/toolkit/UnitLabel.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QToolButton;
class QValidator;

namespace ZR {

class CCellLineEdit;
class CDoubleValidator;
class CIntValidator;

// A numeric input cell: caption, line editor, spin arrows and a unit switch. Each unit has its own validator
// (integer or decimal range) and spin step. Values set from code deliver no event; user actions deliver
// (p1 = the cell id, text = the editor text unless noted):
//   119 then 122  every change of the value (typing, spin arrows, Up/Down keys, mouse wheel); p2 = toInt()
//   115           editing finished: Return, or the editor losing focus after a change; p2 = toInt()
//   120           the unit switched from the unit menu; p2 = index of the unit, text = the unit
//   273           the editor gaining focus; p2 = 0
// A typed character the unit's validator refuses is not taken, and a warning tip at the editor says so.
class CParameterCell : public CWidgetList
{
    Q_OBJECT
public:
    // Events a cell delivers: (event, the cell's id, its value as int, its text; the unit's index and the unit for
    // EventUnitChanged).
    enum ECellEvent {
        EventUnitChanged = 120,
        EventValueChanging = 119,
        EventValueEdited = 122,
        EventEditFinished = 115,
        EventEditorFocused = 273
    };

    // Bits of setFlag().
    enum ECellFlag {
        CellSpinArrows = 0x1, // spin arrows beside the editor (keys and wheel spin regardless)
        CellUnitSwitch = 0x2  // the unit is a button that opens the unit menu; otherwise a plain caption
    };

    CParameterCell(int id, const QString& label, const QStringList& units, QWidget* parent);
    CParameterCell(int id, const QString& label, const QString& unit, QWidget* parent);
    ~CParameterCell() override;

    int id() const { return m_id; }
    void setFlag(int flag);
    int flag() const { return m_flag; }
    void setLabel(const QString& label);
    QString label() const;

    // Replaces the units by `units`, in that order, with their colours; validators and spins of units that
    // remain are kept. The current unit stays when it remains, otherwise the first unit becomes current.
    void resetUnits(const QList<UnitLabel>& units);
    QStringList units() const;
    QString unit() const { return m_unit; }
    // Switches to a known unit (unknown units are ignored); the value is kept, bounded by the new unit's
    // validator. Delivers nothing.
    void setUnit(const QString& unit);

    // Whole numbers of `unit` from min to max in multiples of step. With `autoFixup` the editor filters
    // keystrokes by the validator and corrects out-of-range or off-step input when editing finishes;
    // without, the editor takes free text and the validator is only there to be asked (getValidator).
    void setIntValidator(const QString& unit, int min, int max, int step, bool autoFixup);
    // Decimals of `unit` from min to max in multiples of tick.
    void setDoubleValidator(const QString& unit, double min, double max, double tick, bool autoFixup);
    // Changes only the tick of `unit`'s decimal validator (creating one over the whole double range when the
    // unit has none), keeping its range.
    void setDoubleValidatorTick(const QString& unit, double tick, bool autoFixup);
    // Spin on/off and step of `unit`.
    void setSpin(const QString& unit, const QPair<bool, double>& spin);
    // The validator of the current unit: a CDoubleValidator or a CIntValidator, null when none was set.
    QValidator* getValidator() const;

    // Values from code: bounded by the current unit's validator, shown with its precision. NaN, infinities
    // and the no-value marker DBL_MAX empty the editor.
    void setInt(qint64 value);
    void setDouble(double value);
    // A number in text; an empty or non-numeric text empties the editor.
    void setString(const QString& text);
    void clear();

    // The value truncated and clamped to the int range; 0 when the editor is empty or not a number.
    int toInt() const;
    // The value; DBL_MAX when the editor is empty or not a number.
    double toDouble() const;
    // The editor text as displayed.
    QString toString() const;
    QString text() const { return toString(); }

    QLineEdit* editor() const;
    bool editorHasFocus() const;

    // Re-reads fonts and sizes after a change of the UI scale.
    void scaleChanged() override;

private:
    struct UnitSetup
    {
        UnitLabel label;
        QValidator* validator = nullptr; // owned by the cell
        bool autoFixup = true;
        bool spinEnabled = false;
        double spinStep = 1.0;
    };

    void buildUi(const QString& label, const QStringList& units);
    void applyResources();
    UnitSetup& setupOf(const QString& unit);
    const UnitSetup* currentSetup() const;
    void replaceValidator(const QString& unit, QValidator* validator, bool autoFixup);
    void applyCurrentUnit();
    void updateChildrenVisibility();
    void showValue(double value);
    void refreshValue();
    void spinBy(int steps);
    void chooseUnitFromMenu();
    // A tip at the editor naming the character its validator refused.
    void showRefusedKeystroke(const QString& typed);
    void onTextEdited();
    void onEditingFinished();
    void deliverValueChanged();
    bool eventFilter(QObject* watched, QEvent* event) override;

    int m_id;
    int m_flag = CellSpinArrows | CellUnitSwitch;
    QList<QString> m_unitOrder;
    QMap<QString, UnitSetup> m_setups;
    QString m_unit;
    bool m_editedSinceFinish = false;
    bool m_returnPressed = false;

    QLabel* m_label = nullptr;
    CCellLineEdit* m_editor = nullptr;
    QWidget* m_spinArrows = nullptr; // holds the up and down arrow buttons
    QToolButton* m_unitButton = nullptr;
};

} // namespace ZR
