#include "HistorySchema.h"

namespace {

// Hours are instants: the hour's start as whole seconds since 1970 UTC. A reading the
// download did not give is NULL. `source` is the import that last set a row, whose download
// time decides which of two differing values holds.
QStringList version1()
{
    return {
        QStringLiteral("CREATE TABLE loggers ("
                       " id INTEGER PRIMARY KEY,"
                       " serial INTEGER NOT NULL UNIQUE)"),
        QStringLiteral("CREATE TABLE imports ("
                       " id INTEGER PRIMARY KEY,"
                       " logger INTEGER NOT NULL REFERENCES loggers(id),"
                       " path TEXT NOT NULL,"
                       " size INTEGER NOT NULL,"
                       " modified INTEGER,"
                       " hash TEXT NOT NULL UNIQUE,"
                       " imported INTEGER NOT NULL,"
                       " downloaded INTEGER NOT NULL,"
                       " first_hour INTEGER NOT NULL,"
                       " last_hour INTEGER NOT NULL,"
                       " new_hours INTEGER NOT NULL DEFAULT 0,"
                       " known_hours INTEGER NOT NULL DEFAULT 0,"
                       " conflicting_hours INTEGER NOT NULL DEFAULT 0)"),
        // The device name each download gave, from the download's first hour on.
        QStringLiteral("CREATE TABLE logger_names ("
                       " logger INTEGER NOT NULL REFERENCES loggers(id),"
                       " source INTEGER NOT NULL REFERENCES imports(id),"
                       " since INTEGER NOT NULL,"
                       " name TEXT NOT NULL,"
                       " PRIMARY KEY (logger, source)) WITHOUT ROWID"),
        // The name, serial number, volts, power factor and use each download gave a port.
        QStringLiteral("CREATE TABLE ports ("
                       " logger INTEGER NOT NULL REFERENCES loggers(id),"
                       " port INTEGER NOT NULL,"
                       " source INTEGER NOT NULL REFERENCES imports(id),"
                       " since INTEGER NOT NULL,"
                       " name TEXT NOT NULL,"
                       " serial INTEGER NOT NULL,"
                       " volt INTEGER NOT NULL,"
                       " pf REAL NOT NULL,"
                       " in_use INTEGER NOT NULL,"
                       " PRIMARY KEY (logger, port, source)) WITHOUT ROWID"),
        // A logger's period is one key range per port.
        QStringLiteral("CREATE TABLE hours ("
                       " logger INTEGER NOT NULL REFERENCES loggers(id),"
                       " port INTEGER NOT NULL,"
                       " hour INTEGER NOT NULL,"
                       " meter INTEGER,"
                       " ah REAL,"
                       " source INTEGER NOT NULL REFERENCES imports(id),"
                       " PRIMARY KEY (logger, port, hour)) WITHOUT ROWID"),
        QStringLiteral("PRAGMA application_id = %1").arg(HistorySchema::kApplicationId),
    };
}

}

namespace HistorySchema {

QStringList upgradeFrom(int from)
{
    switch (from) {
    case 0: return version1();
    default: return {};
    }
}

}
