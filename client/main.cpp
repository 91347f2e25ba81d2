#include "ui/OvClientStartup.h"
#include "ui/startup/OvApplication.h"
#include "ui/startup/OvTerminationWatcher.h"

int main(int argc, char *argv[])
{
    // Before any thread starts: the end of the session is read by the program alone.
    TOvTerminationWatcher::blockSignals();
    TOvApplication app(argc, argv);
    return ovRunClient(app);
}
