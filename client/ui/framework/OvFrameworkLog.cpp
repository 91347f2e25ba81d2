#include "ui/framework/OvFrameworkLog.h"

Q_LOGGING_CATEGORY(lcOvFramework, "orvan.framework", QtInfoMsg)
