#pragma once

#include <QString>
#include <QStringList>

// Turns ":name" parameters of a DSQL statement into "?" markers. Names are case-insensitive
// (kept in upper case); one name may appear several times. Text inside string literals,
// quoted identifiers and comments is left alone, and so are statements that define PSQL
// code (CREATE/ALTER/RECREATE ..., EXECUTE BLOCK), whose ":variables" belong to the body.
struct TFbNamedParams
{
    QString sql;
    QStringList names; // one entry per "?" in order

    static TFbNamedParams parse(const QString &statement);
};
