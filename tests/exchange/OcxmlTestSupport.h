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
