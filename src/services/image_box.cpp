#include "services/image_box.h"

#include <QImageReader>
#include <QPixmap>
#include <filesystem>
#include <system_error>

#include "services/bytes.h"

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
    if (!FileExists(fullName)) {
        // Nothing is opened here: a FIFO or a device would block or never end.
        std::error_code error;
        const auto type = std::filesystem::status(fullName, error).type();
        if (error) return FileStatus::Failure(error.message());
        if (type == std::filesystem::file_type::not_found)
            return FileStatus::Failure(
                std::make_error_code(std::errc::no_such_file_or_directory).message());
        return FileStatus::Failure("Not a regular file");
    }
    QImageReader reader(FileNameToQString(fullName));
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) return FileStatus::Failure(reader.errorString().toStdString());
    box.setPixmap(QPixmap::fromImage(picture));
    return FileStatus::Success();
}

}  // namespace qv
