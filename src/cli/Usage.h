/*
 * Gives callers the command line help as one string.
 */
#pragma once
#include <QString>

namespace Usage {
QString text();
}
