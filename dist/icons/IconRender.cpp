// Build tool: renders the application icon's SVG into the PNG sizes the desktop looks for.
//   tamrix_iconrender ICON.svg OUTDIR NAME SIZE...  ->  OUTDIR/SIZExSIZE/apps/NAME.png
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Five counts the program name, the SVG, OUTDIR, NAME and at least one size.
    if (argc < 5) {
        std::fprintf(stderr, "usage: tamrix_iconrender ICON.svg OUTDIR NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "tamrix_iconrender: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        // toInt() gives 0 for text that is not a number, so the check below catches "abc" as well
        // as 0 and "-5". Sizes before the bad one have already been written and stay.
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "tamrix_iconrender: bad size %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so without this the icon's transparent areas
        // would show garbage.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        // Ends painting before the image is saved.
        painter.end();
        // Size 48 gives "OUTDIR/48x48/apps"; one arg() call fills both %2 places.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        const QString file = dir + u'/' + name + QStringLiteral(".png");
        if (!QDir().mkpath(dir) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "tamrix_iconrender: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
