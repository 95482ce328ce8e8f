#pragma once
#include <QStringList>

// `orva render --live-demo ...`: the live view of the simulated logger as an image.
int renderLiveDemo(const QStringList& args);
