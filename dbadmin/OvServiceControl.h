#pragma once

// Makes the discovery daemon read the registration store again.
class TOvServiceControl
{
public:
    virtual ~TOvServiceControl() = default;
    // Stops the daemon and starts it again, waiting for both; does nothing when it is not
    // installed. Raises TOvError when it fails.
    virtual void restart() = 0;
};
