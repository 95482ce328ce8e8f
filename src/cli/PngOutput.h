#pragma once
#include <QByteArray>
#include <QImage>

// The picture of `orva render` as PNG bytes, encoded for speed: the default settings spend
// most of a render command's time squeezing a picture of mostly white rows a little more.
// Bands of rows are deflated on threads of their own and joined into one stream.
namespace PngOutput {
// Empty when the encoder fails. The band count suits the picture's size and the machine.
QByteArray encode(const QImage& image);
// As encode(image), in this many bands of rows (at most one a row).
QByteArray encode(const QImage& image, int bands);
}
