#include "fb/FbDatabase.h"
#include "shared/OvLocalTimeZone.h"
#include "ui/OvClientStartup.h"
#include "ui/startup/OvApplication.h"
#include "ui/startup/OvTerminationWatcher.h"

int main(int argc, char *argv[])
{
    // Before any thread starts: the end of the session is read by the program alone.
    TOvTerminationWatcher::blockSignals();
    OvLocalTimeZone::pin();
    TOvApplication app(argc, argv);
    const int code = ovRunClient(app);
    // The client library's own threads (event delivery, the embedded engine) end here, before the
    // library is unloaded with the program.
    TFbDatabase::shutdownClient();
    return code;
}
