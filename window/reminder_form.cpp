#include "window/reminder_form.h"

#include "countdown/countdown_clock.h"
#include "links/sites.h"
#include "window/window_font.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QValidator>

namespace window {
namespace {

// The layout is kept in twips, as the window was designed; 15 twips make one
// logical pixel, and Qt scales logical pixels for high-density screens.
constexpr int twips(int value)
{
    return value / 15;
}
QRect twipsRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

constexpr int clientWidth = 4065;
constexpr int clientHeight = 3930;

// A control's name, caption and place in twips, in its parent.
struct Place {
    const char *name;
    QString caption;
    QRect twips;
};

QPushButton *makeButton(QWidget *parent, const Place &place)
{
    auto *button = new QPushButton(place.caption, parent);
    button->setObjectName(QString::fromLatin1(place.name));
    button->setGeometry(place.twips);
    button->setAutoDefault(false);
    return button;
}

QLabel *makeLabel(QWidget *parent, const Place &place)
{
    auto *label = new QLabel(place.caption, parent);
    label->setObjectName(QString::fromLatin1(place.name));
    label->setGeometry(place.twips);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A one-pixel horizontal line in a colour of the window's palette.
void makeLine(QWidget *parent, const char *name, int left, int y, int right, QPalette::ColorRole colour)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setGeometry(twips(left), twips(y), twips(right) - twips(left) + 1, 1);
    line->setBackgroundRole(colour);
    line->setAutoFillBackground(true);
}

// The form as drawn: every control's name, caption and place.
const Place elapsedCaption{"elapsedCaption", QStringLiteral("Upłynęło:"), twipsRect(120, 120, 2055, 255)};
const Place secondsPlace{"secondsLabel", QStringLiteral(":00"), twipsRect(3120, 120, 495, 255)};
const Place elapsedMinutesPlace{"elapsedMinutesLabel", countdown::stoppedText, twipsRect(2880, 120, 990, 195)};
const Place restartPlace{"restartButton", QStringLiteral("Rozpocznij odliczanie od nowa"),
                         twipsRect(120, 840, 3855, 375)};
const Place hidePlace{"hideButton", QStringLiteral("Ukryj"), twipsRect(120, 1320, 3855, 375)};
const Place firstSitePlace{"firstSiteButton", links::firstSiteHost, twipsRect(120, 3000, 1815, 375)};
const Place secondSitePlace{"secondSiteButton", links::secondSiteHost, twipsRect(2160, 3000, 1815, 375)};
const Place optionsPlace{"optionsFrame", QStringLiteral("Opcje"), twipsRect(120, 1920, 3855, 735)};
const Place targetCaptionPlace{"targetCaption", QStringLiteral("Odliczaj               minut"),
                               twipsRect(120, 240, 2295, 255)};
const Place targetPlace{"targetMinutesBox", QString(), twipsRect(840, 240, 375, 285)};
const Place signUpPlace{"signUpButton", QStringLiteral("Zapisz się do Trelk'a"), twipsRect(120, 3480, 3855, 375)};

// The most characters the minutes box holds: far more than any number a
// person types, few enough that the box lays them out in a moment whatever
// was pasted.
constexpr int targetMaxLength = 4096;

// An edit that would make the minutes box longer than it holds is refused
// whole and the box keeps what it held: cut, a pasted text could read as
// another number, which would count and be saved unseen.
class TargetLengthLimit final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        return input.size() <= targetMaxLength ? Acceptable : Invalid;
    }
};

// Text set whole bypasses the limit: Qt's accessibility (a screen reader, a
// dictation tool) sets the box's text directly, and Qt cuts it at the
// maximum length. Such a text too is refused whole: the box takes back what
// it held before, at once, before any tick reads it.
void refuseLongTextSetWhole(QLineEdit *box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box, held = QString()](const QString &text) mutable {
        if (text.size() <= targetMaxLength)
            held = text;
        else
            box->setText(held);
    });
}

void setTabOrder(const ReminderForm &form)
{
    QWidget::setTabOrder(form.restart, form.hide);
    QWidget::setTabOrder(form.hide, form.firstSite);
    QWidget::setTabOrder(form.firstSite, form.secondSite);
    QWidget::setTabOrder(form.secondSite, form.target);
    QWidget::setTabOrder(form.target, form.signUp);
}

} // namespace

QSize reminderFormSize()
{
    return {twips(clientWidth), twips(clientHeight)};
}

ReminderForm buildReminderForm(QWidget &window)
{
    ReminderForm form;
    // Created bottom first: a later sibling is drawn over an earlier one.
    makeLabel(&window, elapsedCaption);
    makeLine(&window, "separatorShadow", 120, 2880, 3960, QPalette::Mid);
    makeLine(&window, "separatorHighlight", 120, 2910, 3960, QPalette::Light);
    form.seconds = makeLabel(&window, secondsPlace);
    form.seconds->setFont(boldFont());
    form.elapsedMinutes = makeLabel(&window, elapsedMinutesPlace);
    form.elapsedMinutes->setFont(boldFont());
    // Opaque, so that "Zatrzymane" covers the seconds beside it.
    form.elapsedMinutes->setBackgroundRole(QPalette::Window);
    form.elapsedMinutes->setAutoFillBackground(true);
    form.elapsedMinutes->adjustSize();

    form.restart = makeButton(&window, restartPlace);
    form.hide = makeButton(&window, hidePlace);
    form.firstSite = makeButton(&window, firstSitePlace);
    form.secondSite = makeButton(&window, secondSitePlace);

    auto *options = new QGroupBox(optionsPlace.caption, &window);
    options->setObjectName(QString::fromLatin1(optionsPlace.name));
    options->setGeometry(optionsPlace.twips);
    // The caption sits on the frame's top line, and the frame's contents are
    // placed from its outer corner, as the layout was drawn.
    options->setStyleSheet(
        QStringLiteral("QGroupBox#optionsFrame { border: 1px solid palette(mid); margin-top: 6px; }"
                       "QGroupBox#optionsFrame::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    QLabel *targetCaption = makeLabel(options, targetCaptionPlace);
    form.target = new QLineEdit(options);
    form.target->setObjectName(QString::fromLatin1(targetPlace.name));
    form.target->setGeometry(targetPlace.twips);
    form.target->setAccessibleName(QStringLiteral("Odliczaj minut"));
    // Qt cuts what is typed, pasted or dropped at the maximum length; one
    // character more than the box holds lets the limit see a cut and refuse it.
    form.target->setMaxLength(targetMaxLength + 1);
    form.target->setValidator(new TargetLengthLimit(form.target));
    refuseLongTextSetWhole(form.target);
    targetCaption->setBuddy(form.target);
    // A style sheet on the frame would otherwise give its contents the
    // application's font instead of the window's.
    targetCaption->setFont(windowFont());
    form.target->setFont(windowFont());

    form.signUp = makeButton(&window, signUpPlace);
    setTabOrder(form);
    return form;
}

} // namespace window
