#pragma once
#include <QByteArray>
#include <QImage>

// The picture of `orva render` as PNG bytes, encoded for speed: the default settings spend
// most of a render command's time squeezing a picture of mostly white rows a little more.
namespace PngOutput {
// Empty when the encoder fails.
QByteArray encode(const QImage& image);
}
