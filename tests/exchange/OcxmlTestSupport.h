#pragma once

#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbScriptRunner.h"
#include "FbTransaction.h"
#include "OvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Checklist files written by hand for the tests.
inline QString OcxmlFixture(const QString &name)
{
    return QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("fixtures/") + name);
}

// Adds the checklist import procedures to a database made from a creation script that does not
// hold them yet.
inline void EnsureOcxmlProcedures(TFbDatabase &db)
{
    {
        TFbTransaction tr(db, TFbTransaction::readParams());
        tr.start();
        if (TFbQuery::scalar(tr, QStringLiteral("select count(*) from rdb$procedures where "
                                                "rdb$procedure_name = 'SP_OCXML_TASK'"))
                .toInt() > 0)
            return;
    }
    const QString path = QFileInfo(QString::fromUtf8(__FILE__))
                             .dir()
                             .absoluteFilePath(QStringLiteral("../../db/ocxml_procedures.sql.part"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TOvError(QStringLiteral("Cannot read %1").arg(path));
    TFbScriptRunner runner;
    runner.setDatabase(&db);
    runner.run(QString::fromUtf8(file.readAll()));
}
