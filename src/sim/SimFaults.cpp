/*
 * Turns a comma-separated fault text into a SimFaults by way of one table that pairs each key with
 * a pointer to the member it sets. The same table supplies the key list of the error text, so a
 * fault added there is at once parsed and listed.
 */
#include "SimFaults.h"

#include <QStringList>

const std::vector<SimFaults::Field>& SimFaults::fields()
{
    static const std::vector<Field> all = {
        {"delay", &SimFaults::delay},
        {"late", &SimFaults::late},
        {"drop", &SimFaults::drop},
        {"duplicate", &SimFaults::duplicate},
        {"bit-errors", &SimFaults::bitErrors},
        {"false-start", &SimFaults::falseStart},
        {"unasked", &SimFaults::unasked},
        {"cut-after", &SimFaults::cutAfter},
        {"silent-after", &SimFaults::silentAfter},
        {"restart-after", &SimFaults::restartAfter},
    };
    return all;
}

std::optional<SimFaults> SimFaults::parse(const QString& text, QString* error)
{
    SimFaults faults;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0).trimmed();
        bool ok = false;
        // Taking all that follows the first '=' makes "drop=2=3" fail as a number instead of
        // passing as 2.
        const int value = item.section(QLatin1Char('='), 1).trimmed().toInt(&ok);
        ok = ok && item.contains(QLatin1Char('='));
        const Field* field = nullptr;
        for (const Field& f : fields())
            if (name == QLatin1String(f.name))
                field = &f;
        if (!field || !ok || value < 0) {
            if (error) {
                QStringList known;
                for (const Field& f : fields())
                    known << QLatin1String(f.name);
                *error = QStringLiteral("bad fault '%1' (known: %2, each =N)").arg(item.trimmed(), known.join(", "));
            }
            return std::nullopt;
        }
        // A key given twice keeps its last value; keys not named stay 0.
        faults.*(field->value) = value;
    }
    return faults;
}
