/*
 * Joins Qt's widgets to the tally in both directions. A toggle, a click or the timer calls into
 * tally_, and the TallyView overrides carry changes back to the widgets. A box changed through
 * SetFlagState emits toggled just as a user's click does, so that change also reaches the tally's
 * handler.
 */
#pragma once

#include "FlagTally.h"
#include "WindowLayout.h"

#include <QWidget>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;

// The one window of a calculator, built from its definition. It owns the
// tally and every element; each element's event runs one tally operation.
class CalculatorWindow final : public QWidget, public TallyView {
    Q_OBJECT
public:
    explicit CalculatorWindow(const CalculatorDefinition& definition, QWidget* parent = nullptr);

    void SetFlagState(const FlagSpec& flag, FlagState state) override;
    void SetOutputText(std::string_view text) override;
    void SelectLevelOption(const LevelOption& option) override;

    const FlagTally& Tally() const { return tally_; }
    const CalculatorDefinition& Definition() const { return definition_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void BuildDecoration();
    void BuildFlags();
    void BuildLevelOptions();
    void BuildLabelButtons();
    void BuildRules();
    void BuildOutput();
    void FitTexts();
    void BuildFocusOrder();
    void ApplySystemColours();

    const CalculatorDefinition& definition_;
    const WindowLayout layout_;
    FlagTally tally_;
    // In the order of definition_.Flags. SetFlagState finds the index from the flag's address, so
    // it must be given an element of that list, not a copy.
    std::vector<QCheckBox*> boxes_;
    std::vector<QRadioButton*> options_;
    std::vector<QWidget*> focusOrder_;
    QButtonGroup* levelGroup_ = nullptr;
    // Null when the layout has no such element.
    QLabel* banner_ = nullptr;
    QLineEdit* heading_ = nullptr;
    QLineEdit* instruction_ = nullptr;
    QLineEdit* output_ = nullptr;
    QTimer* timer_ = nullptr;
};
