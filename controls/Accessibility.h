#pragma once
// What assistive technology is told about the program's windows where the platform's own
// accessibility cannot tell it from the widget's class.

// Installs, once, the roles below; safe to call any number of times.
// - A window of its own built on a plain widget (the wizard, the help window) is a window, not
//   a client area inside one.
// - A read-only text browser (the help text) is a document, read by its text as before.
void InstallAccessibleRoles();
