#pragma once

#include <QLoggingCategory>

// Debug traces of the view framework (refreshes and their SQL); off unless enabled with
// QT_LOGGING_RULES="orvan.framework.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcOvFramework)
