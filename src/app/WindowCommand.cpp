#include "cli/Commands.h"

#include <QApplication>

namespace Commands {

int window(bool demo)
{
    (void)demo;
    return QApplication::exec();
}

}
