#pragma once
#include <QStringList>

// The history database's tables, by schema version (`PRAGMA user_version`). Each upgrade
// step brings a database from one version to the next; the store runs each in a
// transaction of its own that also writes the new version.
namespace HistorySchema {
// The version this program writes, and the oldest it can bring up to it.
constexpr int kCurrent = 1;
// Marks a database as this program's (`PRAGMA application_id`): "ORVA".
constexpr int kApplicationId = 0x4F525641;

// The statements (SQLite dialect) that bring version `from` to from + 1.
QStringList upgradeFrom(int from);
}
