#pragma once
// The pictures of the window: its icon and the buttons' glyphs, drawn by the program.
#include <QIcon>
#include <QImage>

enum class TWyrPicture {
    WindowIcon,
    Back,
    Next,
    Database,
    CoAuthors,
    PickFile,
    Html,
    Browser,
    Save,
    Clear,
    Thanks,
};

QIcon WyrPicture(TWyrPicture picture);

// The picture drawn at any size (the desktop's icons are made from it at build time).
QImage WyrPictureImage(TWyrPicture picture, int size);
