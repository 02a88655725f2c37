#include "platform/cursor_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QPixmap>

#include <stdexcept>

namespace morvane::platform {

namespace {

constexpr int CurHeaderSize = 6;
constexpr int CurEntrySize = 16;

int littleEndian16(const QByteArray& data, int offset)
{
    return static_cast<unsigned char>(data[offset]) | (static_cast<unsigned char>(data[offset + 1]) << 8);
}

std::runtime_error notACursor(const QString& path)
{
    return std::runtime_error(
        QCoreApplication::translate("PointerPicture", "The file %1 is not a valid pointer picture.")
            .arg(path)
            .toStdString());
}

}  // namespace

QPoint cursorHotSpot(const QByteArray& curFile)
{
    // Header: reserved 0, type 2 (cursor), image count >= 1; then the entries.
    if (curFile.size() < CurHeaderSize + CurEntrySize || littleEndian16(curFile, 0) != 0 ||
        littleEndian16(curFile, 2) != 2 || littleEndian16(curFile, 4) < 1)
        throw std::runtime_error("not a cursor file");
    return QPoint(littleEndian16(curFile, 10), littleEndian16(curFile, 12));
}

QCursor loadCursorFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QCoreApplication::translate("PointerPicture", "The pointer picture %1 cannot be read: %2")
                .arg(path, file.errorString())
                .toStdString());
    const QByteArray data = file.readAll();

    QPoint hotSpot;
    try {
        hotSpot = cursorHotSpot(data);
    } catch (const std::runtime_error&) {
        throw notACursor(path);
    }
    QPixmap picture;
    if (!picture.loadFromData(data, "CUR") || picture.isNull())
        throw notACursor(path);
    hotSpot.setX(std::min(hotSpot.x(), picture.width() - 1));
    hotSpot.setY(std::min(hotSpot.y(), picture.height() - 1));
    return QCursor(picture, hotSpot.x(), hotSpot.y());
}

}  // namespace morvane::platform
