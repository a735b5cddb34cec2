/*
 * Keeps window places in the section "Window" of the settings file through TIniFile. A place is
 * stored under the window's key as the text "x,y,w,h", and a widget's saved geometry as base64
 * under the key with "State" appended. The read functions give nullopt or false when an entry is
 * missing, malformed or unreadable, and they swallow EVTNError. writeSetting makes the
 * configuration folder, compares the stored text and writes only a change. OnScreen and
 * PlaceBeside compute geometry without touching the file, and RestoreWindowState uses OnScreen to
 * bring a restored normal window back onto a screen.
 */
#include "WindowPlaces.h"

#include "FileLocations.h"
#include "IniFile.h"
#include "Settings.h"
#include "VTNErrors.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <filesystem>

namespace {
const char* const Section = "Window";

// For example, QRect(10, 20, 800, 600) becomes "10,20,800,600", which ReadWindowPlace splits back
// on the commas.
std::string placeText(const QRect& r)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// The key under which a window's whole state is kept, beside its place.
std::string stateKey(const char* key)
{
    // For example, "Main" becomes "MainState", so a window's state and its place never share a
    // key.
    return std::string(key) + "State";
}

void writeSetting(const std::string& key, const std::string& text)
{
    try {
        // An installed copy's configuration folder may not be made yet.
        std::error_code ignored;
        // create_directories with an error_code never throws, and a failure here is left
        // unreported.
        std::filesystem::create_directories(FileLocations().UserConfigDir, ignored);
        TIniFile ini(SettingsFileName());
        // When the stored text already matches, the file is not rewritten.
        if (ini.ReadString(Section, key, "") == text)
            return;
        ini.WriteString(Section, key, text);
        ini.UpdateFile();
    } catch (const EVTNError&) {
        // A read-only "settings.ini" (or folder) only means the window opens as new next time.
    }
}
} // namespace

std::optional<QRect> ReadWindowPlace(const char* key)
{
    try {
        const TIniFile ini(SettingsFileName());
        const QStringList parts =
            QString::fromStdString(ini.ReadString(Section, key, "")).split(QLatin1Char(','));
        // Anything other than exactly four comma-separated parts, such as "10,20,800", counts as
        // nothing stored.
        if (parts.size() != 4)
            return std::nullopt;
        int v[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            // Trimming lets "10, 20, 800, 600" read the same as the text placeText writes.
            v[i] = parts.at(i).trimmed().toInt(&ok);
            if (!ok)
                return std::nullopt;
        }
        // A width or height of zero or less is refused, while a negative x or y is kept for a
        // screen left of or above the primary one.
        if (v[2] <= 0 || v[3] <= 0)
            return std::nullopt;
        return QRect(v[0], v[1], v[2], v[3]);
    } catch (const EVTNError&) {
        return std::nullopt;
    }
}

void WriteWindowPlace(const char* key, const QRect& place)
{
    writeSetting(key, placeText(place));
}

void WriteWindowState(const char* key, const QWidget& window)
{
    writeSetting(stateKey(key),
                 window.saveGeometry()
                     .toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals)
                     .toStdString());
}

bool RestoreWindowState(const char* key, QWidget& window)
{
    try {
        const TIniFile ini(SettingsFileName());
        const std::string text = ini.ReadString(Section, stateKey(key), "");
        if (text.empty())
            return false;
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
        // Text that does not decode as base64, or that restoreGeometry rejects, gives false, and
        // the caller places the window itself.
        if (!decoded || !window.restoreGeometry(*decoded))
            return false;
        // Only a normal window is pulled onto a screen, and a maximised or full-screen one is left
        // as restored.
        if (!(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            window.setGeometry(OnScreen(window.geometry()));
        return true;
    } catch (const EVTNError&) {
        return false;
    }
}

QRect OnScreen(const QRect& place)
{
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return place;
    // Room left for a frame and a title bar, which are not known before the window is shown.
    const QRect area = screen->availableGeometry().adjusted(8, 32, -8, -8);
    const QSize size = place.size().boundedTo(area.size());
    // The size was bounded to the area, so each clamp's upper limit is never below its lower one.
    // For example, a place at 1800,100 that is 400 wide gets x = 1912 - 400 = 1512.
    return QRect(QPoint(std::clamp(place.x(), area.left(), area.right() + 1 - size.width()),
                        std::clamp(place.y(), area.top(), area.bottom() + 1 - size.height())),
                 size);
}

QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen)
{
    QPoint at;
    // right() + 1 is the first column past the owner. For example, with an owner at 100,100 that
    // is 500x400, a width of 300 and a screen 0 to 1919 wide, 600 + 300 <= 1920 gives (600, 100).
    if (owner.right() + 1 + size.width() <= screen.right() + 1)
        at = QPoint(owner.right() + 1, owner.top());
    else if (owner.left() - size.width() >= screen.left())
        at = QPoint(owner.left() - size.width(), owner.top());
    else
        at = QPoint(owner.x() + (owner.width() - size.width()) / 2,
                    owner.y() + (owner.height() - size.height()) / 2);
    // As much of it on the screen as fits, its top left corner first.
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
    // max is applied after min, so a window larger than the screen keeps its top left corner on it
    // and overflows to the right or below.
    at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height())));
    return at;
}
