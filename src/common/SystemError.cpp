#include "SystemError.h"

#include <cstring>

namespace SystemError {

QString text(int errorNumber)
{
    char buffer[256];
    // The GNU strerror_r: the text may live in the buffer or elsewhere.
    const char* words = strerror_r(errorNumber, buffer, sizeof buffer);
    return QString::fromLocal8Bit(words);
}

}
