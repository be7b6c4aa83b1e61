#pragma once

#include <QString>

// Says why the application cannot run, on the error output, and ends the process at once.
[[noreturn]] void failStartup(const QString &description);
