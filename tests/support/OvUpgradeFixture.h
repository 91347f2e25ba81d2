#pragma once

#include <QString>
#include <QStringList>

// Databases at schema version 1, built from the test fixture tests/db/fixtures/CREATE_DB_V1.sql
// the way the program builds a new database, for the upgrade tests and benchmarks.
namespace OvUpgradeFixture {

// The lines of the version-1 script; throws TOvError when the fixture cannot be read.
QStringList version1Script();

// Creates a version-1 database at connection (a local path or host:path); throws on failure.
void createVersion1(const QString &connection, const QString &user, const QString &password);

// A version-1 database built once per run (embedded engine), and a fresh copy of it in dir.
QString version1TemplatePath();
QString copyVersion1(const QString &dir, const QString &fileName = QStringLiteral("v1.gdb"));

} // namespace OvUpgradeFixture
