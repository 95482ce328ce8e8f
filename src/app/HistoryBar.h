#pragma once
#include "history/HistoryPeriod.h"
#include "history/LoggerHours.h"

#include <QWidget>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;

// The period bar of the History entry: the period (This week ... From-To), the two days of
// From-To, and the logger. Sizes are twips.
class HistoryBar : public QWidget {
    Q_OBJECT
public:
    HistoryBar(double twipsPerPixel, QWidget* parent = nullptr);

    // The period chosen, as of today.
    HistoryPeriod period(const QDate& today) const;
    // The logger chosen (its serial number); none while the history holds none.
    std::optional<int32_t> logger() const;
    // The loggers to choose from; the one chosen stays chosen while it is held.
    void setLoggers(const std::vector<LoggerHours>& loggers);

    double heightTwips() const;
    double widthTwips() const;
    void place(double top, double width);

    QComboBox* Period = nullptr;
    QDateEdit* From = nullptr;
    QDateEdit* To = nullptr;
    QComboBox* Logger = nullptr;

signals:
    // The user chose another period, day or logger.
    void changed();

private:
    void followChoice();

    double tpp;
};
