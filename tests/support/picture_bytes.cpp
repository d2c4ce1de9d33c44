#include "tests/support/picture_bytes.h"

QByteArray WithExifOrientation(const QByteArray& Jpeg, int Orientation)
{
    if (!Jpeg.startsWith("\xff\xd8"))
        return {};
    // A big-endian TIFF block with one directory of one entry: tag 0x0112
    // (Orientation), type 3 (a 16-bit number), one value, then no next directory.
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);
    tiff += char(0);
    tiff += char(Orientation);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0');
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;   // the length counts itself
    QByteArray segment("\xff\xe1", 2);
    segment += char((length >> 8) & 0xff);
    segment += char(length & 0xff);
    segment += payload;
    return Jpeg.left(2) + segment + Jpeg.mid(2);
}

QByteArray BmpDeclaring(quint32 Width, quint32 Height)
{
    const auto little = [](quint32 Value, int Bytes) {
        QByteArray bytes;
        for (int i = 0; i < Bytes; ++i)
            bytes += char((Value >> (8 * i)) & 0xff);
        return bytes;
    };
    // The file header, then the 40-byte information header: size, one plane,
    // 24 bits a pixel, no compression, 72 dpi, no palette.
    const QByteArray info = little(40, 4) + little(Width, 4) + little(Height, 4) + little(1, 2) + little(24, 2) +
                            little(0, 4) + little(0, 4) + little(2835, 4) + little(2835, 4) + little(0, 4) +
                            little(0, 4);
    return "BM" + little(14 + 40 + 64, 4) + little(0, 4) + little(14 + 40, 4) + info + QByteArray(64, '\x7f');
}

QByteArray SvgShowing(const QByteArray& Path)
{
    return "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" height=\"64\">"
           "<image width=\"64\" height=\"64\" xlink:href=\"" +
           Path + "\"/><image width=\"64\" height=\"64\" href=\"file://" + Path + "\"/></svg>";
}
