// render_icon SVG OUTDIR SIZE...: renders SVG as OUTDIR/SIZExSIZE.png for
// each size, for the icon themes that want bitmaps beside the scalable one,
// and for a build without QtSvg, which gets bitmaps instead of the SVG.
// render_icon --ico SVG FILE.ico SIZE...: one Windows icon file holding the
// picture at every size, for the program file and its installer.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

namespace {

QImage render(QSvgRenderer& svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    return image;
}

void append16(QByteArray& bytes, quint16 value)
{
    value = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void append32(QByteArray& bytes, quint32 value)
{
    value = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The small sizes as device-independent bitmaps, which every Windows and
// every resource tool reads; 256 as PNG, as Windows itself stores it.
QByteArray iconImage(const QImage& picture)
{
    QByteArray bytes;
    if (picture.width() >= 256) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const int size = argb.width();
    append32(bytes, 40); // BITMAPINFOHEADER
    append32(bytes, quint32(size));
    append32(bytes, quint32(size * 2)); // colour rows, then the mask's
    append16(bytes, 1);
    append16(bytes, 32);
    append32(bytes, 0); // BI_RGB
    append32(bytes, 0);
    append32(bytes, 0);
    append32(bytes, 0);
    append32(bytes, 0);
    append32(bytes, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < size; ++x)
            append32(bytes, row[x]); // BGRA in memory, as the format wants
    }
    // The transparency comes from the alpha channel; the mask is all clear.
    const int maskRow = ((size + 31) / 32) * 4;
    bytes.append(QByteArray(qsizetype(maskRow) * size, '\0'));
    return bytes;
}

bool writeIco(QSvgRenderer& svg, const QString& path, const QList<int>& sizes)
{
    QList<QByteArray> images;
    for (int size : sizes)
        images.append(iconImage(render(svg, size)));
    QByteArray file;
    append16(file, 0);
    append16(file, 1); // an icon, not a cursor
    append16(file, quint16(sizes.size()));
    quint32 offset = quint32(6 + 16 * sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        file.append(char(size >= 256 ? 0 : size));
        file.append(char(size >= 256 ? 0 : size));
        file.append(char(0));
        file.append(char(0));
        append16(file, 1);
        append16(file, 32);
        append32(file, quint32(images[i].size()));
        append32(file, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        file.append(image);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size() && out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const bool ico = argc > 1 && QByteArray(argv[1]) == "--ico";
    const int first = ico ? 2 : 1;
    if (argc < first + 3) {
        std::fprintf(stderr, "usage: render_icon SVG OUTDIR SIZE...\n"
                             "       render_icon --ico SVG FILE.ico SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[first]));
    if (!svg.isValid())
        return 1;
    QList<int> sizes;
    for (int i = first + 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 256) {
            std::fprintf(stderr, "render_icon: size %s is not within 1 to 256\n", argv[i]);
            return 2;
        }
        sizes.append(size);
    }
    const QString target = QString::fromLocal8Bit(argv[first + 1]);
    if (ico)
        return writeIco(svg, target, sizes) ? 0 : 1;
    const QDir out(target);
    QDir().mkpath(out.path());
    for (int size : sizes) {
        if (!render(svg, size).save(out.filePath(QStringLiteral("%1x%1.png").arg(size))))
            return 1;
    }
    return 0;
}
