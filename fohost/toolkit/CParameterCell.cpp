/*
 * A labelled numeric entry cell: a caption, a line editor, optional spin arrows and a unit button,
 * laid out left to right. Each unit has its own UnitSetup in m_setups (validator, autoFixup, spin
 * step and unit label), m_unitOrder lists the units on offer, and m_unit selects the setup in
 * force. Values set from code pass through showValue, which formats them by the current validator.
 * Edits made with the keyboard, the arrows or the unit menu come back as events through
 * deliverEvent.
 */
#include "fohost/toolkit/CParameterCell.h"

#include "fohost/utils/CWidgetCallRecorder.h"
#include "fohost/toolkit/CCellLineEdit.h"
#include "fohost/toolkit/CDoubleValidator.h"
#include "fohost/toolkit/CIntValidator.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/toolkit/CMessageTip.h"
#include "fohost/toolkit/CUiResource.h"
#include "fohost/toolkit/NumberFormat.h"
#include "fohost/utils/NumericClamp.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace ZR {

namespace {

const QString kUnitColorKey = QStringLiteral("clr_param_cell_unit");
constexpr int kRefusedKeystrokeTipAlign = Qt::AlignHCenter | Qt::AlignTop;
constexpr int kRefusedKeystrokeTipGap = 3;
constexpr int kTipLevelWarning = 2;
constexpr int kRefusedKeystrokeTipDuration = 1500;

QToolButton* makeArrowButton(Qt::ArrowType arrow, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    // Holding an arrow repeats its click, and NoFocus keeps the keyboard focus in the editor while
    // the arrow is clicked.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

// `value` rounded to `decimals` decimals, unchanged when scaling would overflow.
double roundToDecimals(double value, int decimals)
{
    // Example: 1.23456 with 2 decimals scales to 123.456, rounds to 123 and returns 1.23. A scaled
    // value that is not finite, or is this large, comes back unchanged.
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return value;
    return std::round(scaled) / scale;
}

} // namespace

CParameterCell::CParameterCell(int id, const QString& label, const QStringList& units, QWidget* parent)
    : CWidgetList(Qt::Horizontal, parent)
    , m_id(id)
{
    buildUi(label, units);
}

// A single unit is treated as a list of one; an empty unit text leaves the unit button hidden.
CParameterCell::CParameterCell(int id, const QString& label, const QString& unit, QWidget* parent)
    : CWidgetList(Qt::Horizontal, parent)
    , m_id(id)
{
    buildUi(label, QStringList{unit});
}

CParameterCell::~CParameterCell()
{
    // The editor may still report a focus change while the widget tree is torn down.
    QObject::disconnect(m_editor, nullptr, this, nullptr);
}

void CParameterCell::buildUi(const QString& label, const QStringList& units)
{
    setObjectName(QStringLiteral("zr_parameter_cell"));
    setSpacing(2);

    // All children exist before applyResources sizes the editor, arrows and unit button, and
    // before they are added in left-to-right order.
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("zr_cell_label"));
    m_label->setVisible(!label.isEmpty());

    m_editor = new CCellLineEdit(this);
    m_editor->setObjectName(QStringLiteral("zr_cell_editor"));
    // The cell watches the editor for FocusIn, which eventFilter reports as EventEditorFocused.
    m_editor->installEventFilter(this);

    m_spinArrows = new QWidget(this);
    auto* arrows = new QVBoxLayout(m_spinArrows);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    QToolButton* up = makeArrowButton(Qt::UpArrow, QStringLiteral("zr_cell_spin_up"), m_spinArrows);
    QToolButton* down = makeArrowButton(Qt::DownArrow, QStringLiteral("zr_cell_spin_down"), m_spinArrows);
    arrows->addWidget(up);
    arrows->addWidget(down);

    m_unitButton = new QToolButton(this);
    m_unitButton->setObjectName(QStringLiteral("zr_cell_unit"));
    m_unitButton->setAutoRaise(true);
    m_unitButton->setFocusPolicy(Qt::NoFocus);
    applyResources();

    addWidget(m_label, 0, AnchorCenter);
    addWidget(m_editor, 1);
    addWidget(m_spinArrows);
    addWidget(m_unitButton, 0, AnchorCenter);

    // A duplicate unit keeps its first place. With no units at all a single empty unit is added,
    // so m_unitOrder is never empty and first() below is defined.
    for (const QString& unit : units) {
        if (!m_unitOrder.contains(unit)) {
            m_unitOrder.append(unit);
            setupOf(unit);
        }
    }
    if (m_unitOrder.isEmpty()) {
        m_unitOrder.append(QString());
        setupOf(QString());
    }
    m_unit = m_unitOrder.first();

    connect(m_editor, &QLineEdit::textEdited, this, &CParameterCell::onTextEdited);
    connect(m_editor, &QLineEdit::returnPressed, this, [this] { m_returnPressed = true; });
    connect(m_editor, &QLineEdit::editingFinished, this, &CParameterCell::onEditingFinished);
    connect(m_editor, &CCellLineEdit::spinRequested, this, &CParameterCell::spinBy);
    connect(m_editor, &CCellLineEdit::keystrokeRefused, this, &CParameterCell::showRefusedKeystroke);
    connect(up, &QToolButton::clicked, this, [this] { spinBy(1); });
    connect(down, &QToolButton::clicked, this, [this] { spinBy(-1); });
    connect(m_unitButton, &QToolButton::clicked, this, &CParameterCell::chooseUnitFromMenu);

    // This runs last, so the validator, unit text, style and child visibility match m_unit from
    // the start.
    applyCurrentUnit();
}

void CParameterCell::applyResources()
{
    CUiResource* resource = CUiResource::instance();
    const QFont font = resource->getFont(QStringLiteral("fnt_default_normal"));
    // The caption keeps the font it inherits, as the other captions of a form ("价格类型") do.
    m_editor->setFont(font);
    m_unitButton->setFont(font);
    m_editor->setMinimumHeight(resource->getSize(QStringLiteral("tc_siz_param_cell_height")));
    m_spinArrows->setFixedWidth(resource->getSize(QStringLiteral("tc_siz_param_cell_spin_width")));
    m_unitButton->setMinimumWidth(resource->getSize(QStringLiteral("tc_siz_param_cell_unit_width")));
}

void CParameterCell::scaleChanged()
{
    // Fonts and sizes are read again, and applyCurrentUnit picks up the unit colour again for the
    // new scale.
    applyResources();
    applyCurrentUnit();
}

void CParameterCell::setFlag(int flag)
{
    FO_RECORD_WIDGET_CALL_AS(QStringLiteral("ZR::CParameterCell#%1").arg(m_id), flag);
    m_flag = flag;
    // CellSpinArrows and CellUnitSwitch take effect at once through the child visibility.
    updateChildrenVisibility();
}

void CParameterCell::setLabel(const QString& label)
{
    FO_RECORD_WIDGET_CALL_AS(QStringLiteral("ZR::CParameterCell#%1").arg(m_id), label);
    m_label->setText(label);
    m_label->setVisible(!label.isEmpty());
}

QString CParameterCell::label() const
{
    return m_label->text();
}

CParameterCell::UnitSetup& CParameterCell::setupOf(const QString& unit)
{
    // A unit seen for the first time gets a setup with the unit colour key and its own text as
    // label. A setup made this way for a unit missing from m_unitOrder stays until resetUnits
    // drops it.
    auto it = m_setups.find(unit);
    if (it == m_setups.end()) {
        UnitSetup setup;
        setup.label.colorKey = kUnitColorKey;
        setup.label.text = unit;
        it = m_setups.insert(unit, setup);
    }
    return it.value();
}

const CParameterCell::UnitSetup* CParameterCell::currentSetup() const
{
    auto it = m_setups.constFind(m_unit);
    return it == m_setups.constEnd() ? nullptr : &it.value();
}

void CParameterCell::resetUnits(const QList<UnitLabel>& units)
{
    // A label whose text is already taken is skipped, so the first label for each text wins; an
    // empty list leaves one unit with empty text.
    QList<QString> order;
    for (const UnitLabel& label : units) {
        if (order.contains(label.text))
            continue;
        order.append(label.text);
        setupOf(label.text).label = label;
    }
    if (order.isEmpty()) {
        order.append(QString());
        setupOf(QString());
    }
    for (auto it = m_setups.begin(); it != m_setups.end();) {
        if (order.contains(it.key())) {
            ++it;
            continue;
        }
        // The editor's validator is detached before the setup's validator is deleted, so the
        // editor does not keep a pointer to a deleted object.
        if (m_editor->validator() == it->validator)
            m_editor->setValidator(nullptr);
        delete it->validator;
        it = m_setups.erase(it);
    }
    m_unitOrder = order;
    // The cell switches to the first unit and re-formats its text only when the current unit is
    // gone; otherwise only the new labels are applied.
    if (!m_unitOrder.contains(m_unit)) {
        m_unit = m_unitOrder.first();
        applyCurrentUnit();
        refreshValue();
    } else {
        applyCurrentUnit();
    }
}

QStringList CParameterCell::units() const
{
    return QStringList(m_unitOrder);
}

void CParameterCell::setUnit(const QString& unit)
{
    FO_RECORD_WIDGET_CALL_AS(QStringLiteral("ZR::CParameterCell#%1").arg(m_id), unit);
    // Asking for the current unit or for one not on offer does nothing; this method delivers no
    // unit-changed event, only chooseUnitFromMenu does.
    if (unit == m_unit || !m_unitOrder.contains(unit))
        return;
    m_unit = unit;
    applyCurrentUnit();
    refreshValue();
}

void CParameterCell::replaceValidator(const QString& unit, QValidator* validator, bool autoFixup)
{
    UnitSetup& setup = setupOf(unit);
    if (m_editor->validator() == setup.validator)
        m_editor->setValidator(nullptr);
    delete setup.validator;
    // The cell takes ownership, so the validator is deleted on the next replacement, in resetUnits
    // or with the cell.
    validator->setParent(this);
    setup.validator = validator;
    setup.autoFixup = autoFixup;
    // A new validator for the current unit re-formats the shown value at once, for example
    // rounding it to a whole number under a CIntValidator.
    if (unit == m_unit) {
        applyCurrentUnit();
        refreshValue();
    }
}

void CParameterCell::setIntValidator(const QString& unit, int min, int max, int step, bool autoFixup)
{
    FO_RECORD_WIDGET_CALL_AS(QStringLiteral("ZR::CParameterCell#%1").arg(m_id), unit, min, max, step, autoFixup);
    replaceValidator(unit, new CIntValidator(min, max, step), autoFixup);
}

void CParameterCell::setDoubleValidator(const QString& unit, double min, double max, double tick, bool autoFixup)
{
    FO_RECORD_WIDGET_CALL_AS(QStringLiteral("ZR::CParameterCell#%1").arg(m_id), unit, min, max, tick, autoFixup);
    replaceValidator(unit, new CDoubleValidator(min, max, tick), autoFixup);
}

void CParameterCell::setDoubleValidatorTick(const QString& unit, double tick, bool autoFixup)
{
    FO_RECORD_WIDGET_CALL_AS(QStringLiteral("ZR::CParameterCell#%1").arg(m_id), unit, tick, autoFixup);
    // Only the tick changes: an existing CDoubleValidator's bounds carry over, and without one the
    // range covers all finite doubles.
    auto* current = qobject_cast<CDoubleValidator*>(setupOf(unit).validator);
    const double bottom = current ? current->bottom() : std::numeric_limits<double>::lowest();
    const double top = current ? current->top() : std::numeric_limits<double>::max();
    replaceValidator(unit, new CDoubleValidator(bottom, top, tick), autoFixup);
}

void CParameterCell::setSpin(const QString& unit, const QPair<bool, double>& spin)
{
    UnitSetup& setup = setupOf(unit);
    // The arrows work only with a finite positive step: {true, 0} or {true, NaN} turns spinning
    // off and resets the step to 1.0.
    setup.spinEnabled = spin.first && std::isfinite(spin.second) && spin.second > 0;
    setup.spinStep = setup.spinEnabled ? spin.second : 1.0;
    if (unit == m_unit)
        updateChildrenVisibility();
}

QValidator* CParameterCell::getValidator() const
{
    const UnitSetup* setup = currentSetup();
    return setup ? setup->validator : nullptr;
}

void CParameterCell::applyCurrentUnit()
{
    const UnitSetup* setup = currentSetup();
    // The validator is attached to the editor only with autoFixup; without it the editor takes any
    // text, yet showValue and spinBy still use the validator's range and decimals.
    m_editor->setValidator(setup && setup->autoFixup ? setup->validator : nullptr);
    // With no setup the button shows m_unit in the kUnitColorKey colour.
    const UnitLabel label = setup ? setup->label : UnitLabel{false, kUnitColorKey, m_unit};
    m_unitButton->setText(label.text);
    m_unitButton->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: %2; border: none; }")
                                    .arg(CUiResource::instance()->getColor(label.colorKey).name(),
                                         label.flag ? QStringLiteral("bold") : QStringLiteral("normal")));
    updateChildrenVisibility();
}

void CParameterCell::updateChildrenVisibility()
{
    const UnitSetup* setup = currentSetup();
    m_spinArrows->setVisible((m_flag & CellSpinArrows) && setup && setup->spinEnabled);
    m_unitButton->setVisible(!m_unit.isEmpty());
    const bool switchable = (m_flag & CellUnitSwitch) && m_unitOrder.size() > 1;
    // A unit that cannot be switched lets its clicks pass to the widget beneath and shows the
    // ordinary cursor.
    m_unitButton->setAttribute(Qt::WA_TransparentForMouseEvents, !switchable);
    m_unitButton->setCursor(switchable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CParameterCell::showValue(double value)
{
    // A value that is not finite, or that utils::isNoValue flags, empties the editor instead of
    // showing a number.
    if (!std::isfinite(value) || utils::isNoValue(std::fabs(value))) {
        m_editor->clear();
        return;
    }
    QValidator* validator = getValidator();
    if (auto* integers = qobject_cast<CIntValidator*>(validator)) {
        // Example: under a CIntValidator of [0, 10], 2.6 rounds to 3, while 12.4 rounds to 12 and
        // is clamped to 10.
        const qint64 whole = utils::clampToInt64(std::round(value));
        m_editor->setText(QString::number(std::clamp(whole, integers->bottom(), integers->top())));
    } else if (auto* decimals = qobject_cast<CDoubleValidator*>(validator)) {
        // The value is clamped into the validator's range, then formatted with
        // NumberFormatTrimZeros when the tick is not positive, and with no flags otherwise.
        const int flags = decimals->tick() > 0 ? NumberFormatNoFlags : NumberFormatTrimZeros;
        m_editor->setText(formatDoubleNumber(std::clamp(value, decimals->bottom(), decimals->top()),
                                             decimals->decimals(), flags));
    } else {
        m_editor->setText(formatDoubleNumber(value, -1));
    }
}

void CParameterCell::refreshValue()
{
    // An empty editor stays empty; other text is parsed and shown again under the current unit, so
    // a switch from a decimal unit to an integer unit turns 12.5 into 13.
    if (!m_editor->text().isEmpty())
        showValue(toDouble());
}

void CParameterCell::setInt(qint64 value)
{
    FO_RECORD_WIDGET_CALL_AS(QStringLiteral("ZR::CParameterCell#%1").arg(m_id), value);
    // With an integer validator the qint64 is clamped and printed directly, never passing through
    // a double, which cannot hold every 64-bit value.
    if (auto* integers = qobject_cast<CIntValidator*>(getValidator()))
        m_editor->setText(QString::number(std::clamp(value, integers->bottom(), integers->top())));
    else
        showValue(static_cast<double>(value));
}

void CParameterCell::setDouble(double value)
{
    FO_RECORD_WIDGET_CALL_AS(QStringLiteral("ZR::CParameterCell#%1").arg(m_id), value);
    showValue(value);
}

void CParameterCell::setString(const QString& text)
{
    FO_RECORD_WIDGET_CALL_AS(QStringLiteral("ZR::CParameterCell#%1").arg(m_id), text);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    showValue(ok ? value : DBL_MAX);
}

void CParameterCell::clear()
{
    FO_RECORD_WIDGET_CALL_AS(QStringLiteral("ZR::CParameterCell#%1").arg(m_id));
    // QLineEdit emits textEdited only for user edits, so neither clearing nor the setters above
    // deliver value events.
    m_editor->clear();
}

int CParameterCell::toInt() const
{
    const double value = toDouble();
    // A value that utils::isNoValue flags reads as 0.
    return utils::isNoValue(value) ? 0 : utils::clampToInt32(value);
}

double CParameterCell::toDouble() const
{
    const QString text = m_editor->text().trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Empty, unparsable or infinite text gives DBL_MAX.
    return ok && std::isfinite(value) ? value : DBL_MAX;
}

QString CParameterCell::toString() const
{
    return m_editor->text();
}

QLineEdit* CParameterCell::editor() const
{
    return m_editor;
}

bool CParameterCell::editorHasFocus() const
{
    return m_editor->hasFocus();
}

void CParameterCell::spinBy(int steps)
{
    const UnitSetup* setup = currentSetup();
    // Spinning needs an enabled, writable cell whose current unit has spinning turned on; zero
    // steps do nothing.
    if (!setup || !setup->spinEnabled || !isEnabled() || m_editor->isReadOnly() || steps == 0)
        return;
    QValidator* validator = setup->validator;
    double bottom = std::numeric_limits<double>::lowest();
    double top = std::numeric_limits<double>::max();
    // Rounding uses the spin step's decimals: zero for a CIntValidator, and at least the
    // validator's own decimals for a CDoubleValidator. Without a validator the range is unbounded.
    int decimals = decimalsOfTick(setup->spinStep);
    if (auto* integers = qobject_cast<CIntValidator*>(validator)) {
        bottom = static_cast<double>(integers->bottom());
        top = static_cast<double>(integers->top());
        decimals = 0;
    } else if (auto* doubles = qobject_cast<CDoubleValidator*>(validator)) {
        bottom = doubles->bottom();
        top = doubles->top();
        decimals = std::max(decimals, doubles->decimals());
    }
    const double current = toDouble();
    // With no value shown, counting starts from 0 pulled into the range, so for [5, 20] the first
    // step up shows 5 + step.
    const double start = utils::isNoValue(current) ? std::clamp(0.0, bottom, top) : current;
    const double next = std::clamp(roundToDecimals(start + steps * setup->spinStep, decimals), bottom, top);
    const QString before = m_editor->text();
    showValue(next);
    // Example: with a CIntValidator of [0, 10], step 1 and text "9", spinBy(3) reaches 12, which
    // is clamped to 10. Spinning again leaves "10" unchanged and delivers nothing.
    if (m_editor->text() == before)
        return;
    // Marking the text as edited makes the next editingFinished report EventEditFinished even
    // without Return.
    m_editedSinceFinish = true;
    deliverValueChanged();
}

void CParameterCell::chooseUnitFromMenu()
{
    // This is the same condition that makes the unit button switchable in
    // updateChildrenVisibility.
    if (!(m_flag & CellUnitSwitch) || m_unitOrder.size() < 2)
        return;
    CMenu menu(this);
    for (const QString& unit : m_unitOrder) {
        QAction* action = menu.addAction(unit);
        action->setCheckable(true);
        action->setChecked(unit == m_unit);
        action->setData(unit);
    }
    // The menu opens just below the unit button's bottom-left corner; with a CMenu chooser set,
    // exec returns without a modal loop.
    QAction* chosen = menu.exec(m_unitButton->mapToGlobal(QPoint(0, m_unitButton->height())));
    if (!chosen)
        return;
    const QString unit = chosen->data().toString();
    // The chosen text is checked against m_unitOrder again, so a unit no longer on offer, or the
    // one already in force, delivers nothing.
    if (unit == m_unit || !m_unitOrder.contains(unit))
        return;
    setUnit(unit);
    // The event carries the unit's index in m_unitOrder and its text.
    deliverEvent(EventUnitChanged, m_id, m_unitOrder.indexOf(unit), unit);
}

void CParameterCell::showRefusedKeystroke(const QString& typed)
{
    // Whole-number units take digits only: a point or any other character would silently vanish otherwise.
    const QString text = qobject_cast<const CIntValidator*>(getValidator())
        ? QString::fromUtf8("只能输入整数, \"%1\" 无效").arg(typed)
        : QString::fromUtf8("\"%1\" 无效").arg(typed);
    // The tip is anchored on the editor, so each refused key replaces the tip of the one before.
    CMessageTip::showTip(m_editor, kRefusedKeystrokeTipAlign, text, kRefusedKeystrokeTipGap, kTipLevelWarning,
                         kRefusedKeystrokeTipDuration);
}

void CParameterCell::onTextEdited()
{
    // textEdited comes only from typing, not from setText, so only real edits reach the handlers.
    m_editedSinceFinish = true;
    deliverValueChanged();
}

void CParameterCell::onEditingFinished()
{
    // QLineEdit emits editingFinished on Return and when the focus leaves. Leaving an untouched
    // cell reports nothing, and both flags are reset for the next round.
    const bool finished = m_returnPressed || m_editedSinceFinish;
    m_returnPressed = false;
    m_editedSinceFinish = false;
    if (finished)
        deliverEvent(EventEditFinished, m_id, toInt(), toString());
}

void CParameterCell::deliverValueChanged()
{
    // A handler of the first event may remove this cell.
    QPointer<CParameterCell> self(this);
    // Both events read the text afresh, so the second one sees any change a handler of the first
    // has made.
    deliverEvent(EventValueChanging, m_id, toInt(), toString());
    if (self)
        deliverEvent(EventValueEdited, m_id, toInt(), toString());
}

bool CParameterCell::eventFilter(QObject* watched, QEvent* event)
{
    // The editor's FocusIn is reported with the value 0 and the current text; the event still goes
    // on to CWidgetList.
    if (watched == m_editor && event->type() == QEvent::FocusIn)
        deliverEvent(EventEditorFocused, m_id, 0, toString());
    return CWidgetList::eventFilter(watched, event);
}

} // namespace ZR
