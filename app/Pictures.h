#pragma once
// The pictures of the window: its icon and the buttons' glyphs, drawn by the program.
#include <QIcon>

enum class TWyrPicture
{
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
