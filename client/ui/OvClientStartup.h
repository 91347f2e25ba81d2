#pragma once

class QApplication;

// Runs the client from process start to exit: the three data modules, the start-up check
// (connection and sign-in), the main window and the message loop. Returns the exit code.
int ovRunClient(QApplication &app);
