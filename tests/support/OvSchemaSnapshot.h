#pragma once

#include <QStringList>

class TFbDatabase;

// A database's user-defined metadata and data as sorted text lines, so that two databases can
// be compared line by line and every difference named.
namespace OvSchemaSnapshot {

// Domains, tables and views with their columns (type, domain, nullability, default, order),
// constraints, indexes, triggers, procedures with their parameters, generators, exceptions and
// the grants to PUBLIC on them. Objects are named by what identifies them, not by the names the server
// makes up (RDB$nnn domains, INTEG_nn constraints, RDB$PRIMARYnn indexes); sources of views,
// triggers and procedures are compared without comments and with blanks collapsed.
QStringList metadata(TFbDatabase &database);

// Every row of every user table, blobs as their raw bytes' digest; each line starts with the
// table's name. The values of the generators come too. Tables in skipTables are left out.
QStringList data(TFbDatabase &database, const QStringList &skipTables = {});

// The lines of `from` that are missing from `to` (both sorted or not).
QStringList missingFrom(const QStringList &from, const QStringList &to);

// A source text without comments, with every run of blanks as one space.
QString normalizedSource(const QString &source);

} // namespace OvSchemaSnapshot
