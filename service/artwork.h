// Pictures and PDF volumes drawn by the service itself. Must be used on the GUI thread.
#pragma once

#include "library.h"

#include <QByteArray>
#include <QString>

// Registers the font to draw with and returns its family: the given file, else the first font
// file in fontDir, else an installed font that has Arabic-script letters.
QString chooseFont(const QString &fontFile, const QString &fontDir);

class Artwork
{
public:
    explicit Artwork(QString family);

    QByteArray cover(const CoverInfo &info, const char *format) const; // "PNG" or "JPG"
    QByteArray slider(int number) const;                               // 1-based
    // At the picture's size (postImageSize), in "PNG" or "JPG".
    QByteArray postImage(int imageId, const char *format) const;
    // A multi-page PDF of one volume; with targetBytes > 0 the file is padded with picture
    // pages to about that size; with textPageCount > 0 it has that many pages of text.
    QByteArray volume(const VolumeInfo &info, qint64 targetBytes = 0, int textPageCount = 0) const;

private:
    QString family_;
};
