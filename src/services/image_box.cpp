#include "services/image_box.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>

namespace qv {

ImageBox::ImageBox(QWidget *parent, const QString &objectName, const QRect &geometry)
    : QLabel(parent)
{
    setObjectName(objectName);
    setGeometry(geometry);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setScaledContents(true);
    setAutoFillBackground(false);
}

bool ImageBox::HasPicture() const { return !pixmap().isNull(); }

FileStatus LoadPictureFile(ImageBox &box, const std::string &fullName)
{
    if (fullName.empty()) {
        box.clear();
        return FileStatus::Success();
    }
    // Read by the name's own bytes, whatever the file system's encoding makes
    // of them, and decoded from memory.
    std::string bytes;
    if (FileStatus read = ReadWholeFile(fullName, bytes); !read) return read;
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader refuses a picture larger than its limit with a message that
    // does not say why.
    constexpr qint64 kBytesPerPixel = 4;
    const QSize size = reader.size();
    const qint64 needed = qint64{size.width()} * size.height() * kBytesPerPixel;
    const qint64 limit = qint64{reader.allocationLimit()} << 20;  // given in megabytes
    if (size.isValid() && limit > 0 && needed > limit)
        return FileStatus::Failure(QStringLiteral("Picture too large to show (%1 x %2 pixels)")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .toStdString());
    const QImage picture = reader.read();
    if (picture.isNull()) return FileStatus::Failure(reader.errorString().toStdString());
    box.setPixmap(QPixmap::fromImage(picture));
    return FileStatus::Success();
}

}  // namespace qv
