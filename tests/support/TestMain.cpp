#include "ThrowAwayHome.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test binary runs headless with the settings, documents and caches of a throw-away
// home, so no test touches the user's real files.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    useThrowAwayHome(home.path());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA"));
    QCoreApplication::setApplicationName(QStringLiteral("ORVA"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
