#pragma once

class QApplication;

// Runs the client: loads the settings, opens the stored database (creating the default local
// one on first start) and shows the main window. Returns the exit code.
int ovRunClient(QApplication &app);
