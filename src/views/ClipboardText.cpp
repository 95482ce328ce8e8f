#include "ClipboardText.h"

#include "common/DateNumber.h"
#include "common/NumberText.h"
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

#include <QDateTime>
#include <array>
#include <functional>

namespace {

const QString kEol = QStringLiteral("\r\n");
const QChar kTab = QLatin1Char('\t');

QString portRow(const QString& title, const std::function<QString(const PortRecord&, int)>& field,
                const LoadedFile& f)
{
    QString row = title;
    for (int p = 1; p <= 30; ++p)
        row += kTab + field(f.Ports[size_t(p)], p);
    return row + kEol;
}

// Slot times here are the first day's midnight plus s hours (no start hour).
double slotTime(const LoadedFile& f, int s)
{
    return f.StartDate + s / 24.0;
}

QString dayRow(const QString& day, const std::array<float, 31>& totals, const QLocale& locale)
{
    QString row = day;
    for (int p = 1; p <= 30; ++p)
        row += kTab + NumberText::formatFixed(totals[size_t(p)], 2, locale);
    return row + kEol;
}

}

namespace ClipboardText {

QString build(const LoadedFile& f, const QString& deviceName, int unit, const QLocale& locale)
{
    QString out = deviceName + kEol;
    out += portRow(QStringLiteral("Port"), [](const PortRecord&, int p) { return QString::number(p); }, f);
    out += portRow(QStringLiteral("Name"), [](const PortRecord& r, int) { return r.Name; }, f);
    out += portRow(QStringLiteral("SN"), [](const PortRecord& r, int) { return QString::number(r.SN); }, f);
    out += portRow(QStringLiteral("Volt"), [](const PortRecord& r, int) { return QString::number(r.Volt); }, f);
    out += portRow(
        QStringLiteral("PF"), [&](const PortRecord& r, int) { return NumberText::shortestSingle(r.PF, locale); }, f);
    out += portRow(QStringLiteral("Total"), [](const PortRecord& r, int) { return QString::number(r.Total); }, f);

    const int first = std::max(f.FirstSlot, 0);
    const int last = std::min(f.LastSlot, LoadedFile::kSlots - 1);
    for (int s = first; s <= last; ++s) {
        out += DateNumber::toDateTime(slotTime(f, s)).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        for (int p = 1; p <= 30; ++p)
            out += kTab + NumberText::formatFixed(PortUsage::value(f.cell(p, s), unit), 3, locale);
        out += kEol;
    }
    out += kEol;

    QString previous;
    std::array<float, 31> totals{};
    for (int s = first; s <= last; ++s) {
        const QString day = DateNumber::toDateTime(slotTime(f, s)).date().toString(QStringLiteral("yyyy-MM-dd"));
        if (day != previous) {
            if (!previous.isEmpty())
                out += dayRow(previous, totals, locale);
            previous = day;
            totals.fill(0);
        }
        for (int p = 1; p <= 30; ++p)
            totals[size_t(p)] += PortUsage::value(f.cell(p, s), unit);
    }
    out += dayRow(previous, totals, locale);
    return out;
}

}
