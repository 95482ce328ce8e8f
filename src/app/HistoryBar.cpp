/*
 * Turns four input widgets into a history period and a logger serial, read on demand through
 * period() and logger(). Choices and day changes emit changed() so that a listener can read them
 * back, while setLoggers refills the logger list without emitting it.
 */
#include "HistoryBar.h"

#include "common/Blanks.h"

#include <QComboBox>
#include <QDateEdit>
#include <QVBoxLayout>
#include <cmath>

HistoryBar::HistoryBar(double twipsPerPixel, QWidget* parent) : QWidget(parent), tpp(twipsPerPixel)
{
    setObjectName(QStringLiteral("HistoryBar"));
    Period = new QComboBox(this);
    Period->addItems(HistoryPeriod::names());
    Period->setCurrentIndex(int(HistoryPeriod::Choice::ThisMonth));
    From = new QDateEdit(QDate::currentDate().addDays(-6), this);
    To = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit* day : {From, To}) {
        day->setCalendarPopup(true);
        day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    Logger = new QComboBox(this);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    for (QWidget* w : std::initializer_list<QWidget*>{Period, From, To, Logger})
        rows->addWidget(w);
    followChoice();
    // activated fires only for a user's choice, not when code sets the index. The day boxes are
    // switched first, so listeners find them up to date.
    connect(Period, &QComboBox::activated, this, [this] {
        followChoice();
        emit changed();
    });
    for (QDateEdit* day : {From, To})
        connect(day, &QDateEdit::dateChanged, this, [this] { emit changed(); });
    connect(Logger, &QComboBox::activated, this, [this] { emit changed(); });
    hide();
}

// The two days count only for From-To.
void HistoryBar::followChoice()
{
    const bool fromTo = Period->currentIndex() == int(HistoryPeriod::Choice::FromTo);
    From->setEnabled(fromTo);
    To->setEnabled(fromTo);
}

HistoryPeriod HistoryBar::period(const QDate& today) const
{
    // With nothing selected currentIndex is -1, which max turns into choice 0. The cast needs
    // names() to keep the order of the enum.
    return HistoryPeriod(HistoryPeriod::Choice(std::max(Period->currentIndex(), 0)), today, From->date(), To->date());
}

std::optional<int32_t> HistoryBar::logger() const
{
    if (Logger->currentIndex() < 0)
        return std::nullopt;
    return Logger->currentData().toInt();
}

void HistoryBar::setLoggers(const std::vector<LoggerHours>& loggers)
{
    // Read before clear() drops the selection. If 9 was chosen and the new serials are 5 and 9,
    // findData gives row 1; if 9 is gone, row 0 is taken, or -1 for an empty list, and logger()
    // then returns nullopt.
    const std::optional<int32_t> chosen = logger();
    Logger->clear();
    for (const LoggerHours& l : loggers)
        Logger->addItem(QStringLiteral("%1 (%2)").arg(Blanks::trimmed(l.deviceName)).arg(l.serial), l.serial);
    const int again = chosen ? Logger->findData(*chosen) : -1;
    Logger->setCurrentIndex(again >= 0 ? again : (Logger->count() > 0 ? 0 : -1));
}

double HistoryBar::heightTwips() const { return sizeHint().height() * tpp; }
double HistoryBar::widthTwips() const { return sizeHint().width() * tpp; }

void HistoryBar::place(double top, double width)
{
    setGeometry(0, int(std::lround(top / tpp)), int(std::lround(width / tpp)), int(std::lround(heightTwips() / tpp)));
}
