#pragma once

#include <QStringList>

namespace DbScripts {
// The schema version this client works with.
constexpr int ClientVersion = 22;

// Loads a schema script into lines: 0 or less loads CREATE_DB_SQLS, n loads UPDATE_SQLSn.
// Returns false, with no lines, when the script is missing or blank.
bool loadScript(int number, QStringList &lines);
} // namespace DbScripts
