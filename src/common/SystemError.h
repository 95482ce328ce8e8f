#pragma once
#include <QString>

// The system's own words for an error number ("No space left on device"), as the user
// would read them from any other program.
namespace SystemError {
QString text(int errorNumber);
}
