#include "OvClientStartup.h"
#include "ui/startup/OvApplication.h"

int main(int argc, char *argv[])
{
    TOvApplication app(argc, argv);
    return OvRunClient(app);
}
