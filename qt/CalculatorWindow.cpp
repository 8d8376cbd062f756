#include "CalculatorWindow.h"

#include "AccessibleElements.h"
#include "CalculatorLook.h"
#include "LabelButton.h"
#include "Outline.h"
#include "QtText.h"
#include "Twips.h"
#include "WholeRectButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

QColor Fixed(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

// QLineEdit keeps this much room on each side of its text.
constexpr int LineEditTextMargin = 2;

}  // namespace

CalculatorWindow::CalculatorWindow(const CalculatorDefinition& definition, QWidget* parent)
    : QWidget(parent), definition_(definition), layout_(definition), tally_(definition, *this)
{
    InstallAccessibleElements();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(definition.Title));
    setWindowIcon(QIcon(QStringLiteral(":/assets/icon.ico")));
    setFixedSize(layout_.ClientWidth(), layout_.ClientHeight());
    setFont(CalculatorLook::FontFor(FontRole::Default));
    CalculatorLook::SetColours(this, QPalette::Window, Fixed(Look::Background), QPalette::WindowText,
                               Fixed(Look::Foreground));
    setAutoFillBackground(true);

    // Nothing of the tally runs while building: no box changes state and the
    // initial level selection is made before its handler is connected.
    BuildDecoration();
    BuildFlags();
    BuildLevelOptions();
    BuildLabelButtons();
    BuildRules();
    BuildOutput();
    FitTexts();
    BuildFocusOrder();
    ApplySystemColours();
    // Only the application object hears of every new scheme, so listen there.
    QCoreApplication::instance()->installEventFilter(this);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1);
    connect(timer_, &QTimer::timeout, this, [this] { tally_.RefreshOutput(); });
    timer_->start();
}

void CalculatorWindow::BuildDecoration()
{
    if (const LayoutElement* element = layout_.First(ElementKind::Banner)) {
        banner_ = new QLabel(this);
        banner_->setObjectName(ToQString(element->Name));
        banner_->setGeometry(ToQRect(element->Rect));
        banner_->setPixmap(QPixmap(ToQString(definition_.Banner->Image)));
        banner_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        banner_->setScaledContents(false);
        banner_->setAutoFillBackground(true);
        banner_->setAccessibleName(ToQString(element->Text));
    }
    const auto makeTextBox = [this](const LayoutElement* element) -> QLineEdit* {
        if (!element)
            return nullptr;
        auto* box = new QLineEdit(ToQString(element->Text), this);
        box->setObjectName(ToQString(element->Name));
        box->setGeometry(ToQRect(element->Rect));
        box->setFont(CalculatorLook::FontFor(element->Font));
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Fixed captions: shown, never edited, and no stop for the Tab key.
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setFrame(false);
        box->setCursorPosition(0);
        box->setAccessibleName(box->text());
        return box;
    };
    heading_ = makeTextBox(layout_.First(ElementKind::Heading));
    instruction_ = makeTextBox(layout_.First(ElementKind::Instruction));
}

void CalculatorWindow::BuildFlags()
{
    boxes_.reserve(definition_.Flags.size());
    for (const FlagSpec& flag : definition_.Flags) {
        const LayoutElement& element = *layout_.Find(flag.ControlName);
        auto* box = new WholeRectButton<QCheckBox>(ToQString(element.Text), this);
        box->setObjectName(ToQString(element.Name));
        box->setGeometry(ToQRect(element.Rect));
        box->setPalette(CalculatorLook::IndicatorPalette());
        // toggled fires once per real change, from a click, a key or
        // setChecked, and never for a set to the same state.
        connect(box, &QCheckBox::toggled, this, [this, &flag](bool ticked) {
            tally_.ApplyFlagChange(flag, ticked ? FlagState::Ticked : FlagState::Unticked);
        });
        boxes_.push_back(box);
    }
}

void CalculatorWindow::BuildLevelOptions()
{
    if (definition_.LevelOptions.empty())
        return;
    levelGroup_ = new QButtonGroup(this);
    levelGroup_->setExclusive(true);
    // Created left to right as they stand on screen, which is the order in
    // which a screen reader lists them; options_ keeps the definition's order.
    std::vector<const LevelOption*> onScreen;
    for (const LevelOption& option : definition_.LevelOptions)
        onScreen.push_back(&option);
    std::stable_sort(onScreen.begin(), onScreen.end(), [](const LevelOption* a, const LevelOption* b) {
        return std::pair(a->Top, a->Left) < std::pair(b->Top, b->Left);
    });
    options_.resize(definition_.LevelOptions.size());
    for (const LevelOption* shown : onScreen) {
        const LevelOption& option = *shown;
        const LayoutElement& element = *layout_.Find(option.ControlName);
        auto* button = new WholeRectButton<QRadioButton>(ToQString(element.Text), this);
        button->setObjectName(ToQString(element.Name));
        button->setGeometry(ToQRect(element.Rect));
        button->setPalette(CalculatorLook::IndicatorPalette());
        levelGroup_->addButton(button);
        button->setChecked(option.InitiallySelected);
        options_[static_cast<std::size_t>(&option - definition_.LevelOptions.data())] = button;
    }
    // Connected only now, so the initial selection leaves the prefix alone.
    // toggled, not clicked: re-choosing the selected level writes nothing, so
    // the line keeps its single blank until another level is chosen.
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const LevelOption& option = definition_.LevelOptions[i];
        connect(options_[i], &QRadioButton::toggled, this, [this, &option](bool selected) {
            if (selected)
                tally_.ApplyLevelChoice(option);
        });
    }
}

void CalculatorWindow::BuildLabelButtons()
{
    // Each label, then its frame over it: the layout lists them in that order.
    for (const LayoutElement& element : layout_.Elements()) {
        if (element.Kind == ElementKind::Frame) {
            auto* frame = new Outline(Outline::Shape::Frame, this);
            frame->setObjectName(ToQString(element.Name));
            frame->setGeometry(ToQRect(element.Rect));
            frame->raise();
            continue;
        }
        if (element.Kind != ElementKind::LabelButton)
            continue;
        auto* label = new LabelButton(ToQString(element.Text), this);
        label->setObjectName(ToQString(element.Name));
        // The label reaches under the frame's outer pixel; its face keeps the rectangle.
        label->setGeometry(ToQRect(element.Rect));
        label->setContentsMargins(element.Face.Left - element.Rect.Left, element.Face.Top - element.Rect.Top,
                                  element.Rect.Left + element.Rect.Width - element.Face.Left - element.Face.Width,
                                  element.Rect.Top + element.Rect.Height - element.Face.Top - element.Face.Height);
        label->setFont(CalculatorLook::FontFor(element.Font));
        CalculatorLook::SetColours(label, QPalette::Window, Fixed(Look::ButtonFace), QPalette::WindowText,
                                   Fixed(Look::Foreground));
        if (element.Does == Action::Reset)
            connect(label, &LabelButton::clicked, this, [this] { tally_.ResetTally(); });
        else if (element.Does == Action::TickAll)
            connect(label, &LabelButton::clicked, this, [this] { tally_.TickAllFlags(); });
    }
}

void CalculatorWindow::BuildRules()
{
    for (const LayoutElement& element : layout_.Elements()) {
        if (element.Kind != ElementKind::Rule)
            continue;
        auto* rule = new Outline(Outline::Shape::Rule, this);
        rule->setObjectName(ToQString(element.Name));
        rule->setGeometry(ToQRect(element.Rect));
    }
}

void CalculatorWindow::BuildOutput()
{
    const LayoutElement& element = *layout_.First(ElementKind::Output);
    output_ = new QLineEdit(this);
    output_->setObjectName(ToQString(element.Name));
    output_->setGeometry(ToQRect(element.Rect));
    output_->setAlignment(Qt::AlignCenter);
    output_->setAccessibleName(ToQString(element.Text));
    CalculatorLook::SetColours(output_, QPalette::Base, Fixed(Look::ButtonFace), QPalette::Text,
                               Fixed(Look::Foreground));
}

void CalculatorWindow::FitTexts()
{
    // By the layout's rule; here only measured. The look was drawn for
    // narrow faces: where this machine lacks them, the captions share one
    // smaller size, and the fixed texts shrink each on their own.
    const auto widthIn = [](QFont font) {
        return [font](std::string_view text, double size) mutable {
            font.setPointSizeF(size);
            return QFontMetrics(font).horizontalAdvance(ToQString(text));
        };
    };
    // The check mark or option circle and its gap: all a size hint holds besides the caption.
    int mark = 0;
    const auto markOf = [&mark](const QAbstractButton* button) {
        mark = std::max(mark, button->sizeHint().width() - button->fontMetrics().horizontalAdvance(button->text()));
    };
    std::for_each(boxes_.begin(), boxes_.end(), markOf);
    std::for_each(options_.begin(), options_.end(), markOf);
    QFont captions = font();
    captions.setPointSizeF(CaptionPointSize(layout_, mark, widthIn(captions)));
    setFont(captions);

    for (const LayoutElement& element : layout_.Elements()) {
        if (element.Kind != ElementKind::LabelButton && element.Kind != ElementKind::Heading &&
            element.Kind != ElementKind::Instruction)
            continue;
        auto* widget = findChild<QWidget*>(ToQString(element.Name), Qt::FindDirectChildrenOnly);
        if (!widget)
            continue;
        QFont own = widget->font();
        own.setPointSizeF(TextPointSize(element, 2 * LineEditTextMargin, widthIn(own)));
        widget->setFont(own);
    }
}

void CalculatorWindow::BuildFocusOrder()
{
    for (const LayoutElement* element : layout_.FocusOrder())
        if (auto* widget = findChild<QWidget*>(ToQString(element->Name), Qt::FindDirectChildrenOnly))
            focusOrder_.push_back(widget);
    if (!focusOrder_.empty())
        focusOrder_.front()->setFocus(Qt::OtherFocusReason);
}

bool CalculatorWindow::focusNextPrevChild(bool next)
{
    // Every level option is a Tab stop of its own, in tab-position order;
    // Qt's default would visit only the selected one of the group.
    if (focusOrder_.empty())
        return false;
    const auto count = focusOrder_.size();
    const auto current = std::find(focusOrder_.begin(), focusOrder_.end(), focusWidget());
    std::size_t index = current == focusOrder_.end() ? (next ? count - 1 : 0)
                                                     : static_cast<std::size_t>(current - focusOrder_.begin());
    index = next ? (index + 1) % count : (index + count - 1) % count;
    focusOrder_[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void CalculatorWindow::ApplySystemColours()
{
    const QPalette system = QApplication::palette();
    const QColor menuText = CalculatorLook::Resolve(RoleColour(SystemColour::MenuText), system);
    if (banner_)
        CalculatorLook::SetColours(banner_, QPalette::Window, menuText, QPalette::WindowText, menuText);
    if (heading_)
        CalculatorLook::SetColours(heading_, QPalette::Base, menuText, QPalette::Text,
                                   CalculatorLook::Resolve(definition_.Heading->TextColour, system));
    if (instruction_)
        CalculatorLook::SetColours(instruction_, QPalette::Base, menuText, QPalette::Text,
                                   CalculatorLook::Resolve(definition_.Instruction->TextColour, system));
}

bool CalculatorWindow::eventFilter(QObject* watched, QEvent* event)
{
    // System colours follow the desktop's scheme when it changes.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        ApplySystemColours();
    return QWidget::eventFilter(watched, event);
}

void CalculatorWindow::SetFlagState(const FlagSpec& flag, FlagState state)
{
    const auto index = static_cast<std::size_t>(&flag - definition_.Flags.data());
    boxes_.at(index)->setChecked(state == FlagState::Ticked);
}

void CalculatorWindow::SelectLevelOption(const LevelOption& option)
{
    const auto index = static_cast<std::size_t>(&option - definition_.LevelOptions.data());
    options_.at(index)->setChecked(true);
}

void CalculatorWindow::SetOutputText(std::string_view text)
{
    // Writing the same text would drop the user's selection every
    // millisecond and make the line impossible to copy.
    const QLatin1String line(text.data(), static_cast<qsizetype>(text.size()));
    if (output_->text() == line)
        return;
    output_->setText(line);
}
