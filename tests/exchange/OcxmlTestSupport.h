#pragma once

#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbScriptRunner.h"
#include "fb/FbTransaction.h"
#include "shared/OvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Checklist files written by hand for the tests. The folder comes from the build, not from
// __FILE__, which ccache may rewrite to a relative path.
inline QString ocxmlFixture(const QString &name)
{
    return QDir(QStringLiteral(OV_TEST_EXCHANGE_FIXTURES_DIR)).filePath(name);
}
