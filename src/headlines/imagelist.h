#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// ImageList1: the tree's three 16 x 16 pictures, drawn by the program itself, under the keys
// "Yahoo" (the root), "ImageData" (a category or unread headline) and "Look" (a read headline);
// and "Program", the root of a tree of the sources file.
namespace ImageList1 {

inline constexpr int PictureSize = 16;

QStringList keys();
// The picture under a key; a null image for any other key.
QImage picture(const QString &key);

} // namespace ImageList1
