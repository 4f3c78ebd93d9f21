#include "app/ui/ImageFormatWarmUp.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace twk {

// An image read from bytes whose format nobody names: every plugin is asked about it.
void LoadImageFormatPlugins() {
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QImage(1, 1, QImage::Format_RGB32).save(&out, "PNG");
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    reader.read();
}

} // namespace twk
