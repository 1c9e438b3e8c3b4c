#include "services/image_box.h"

#include <QImageReader>
#include <QPixmap>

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
        std::string probe;
        const FileStatus why = ReadWholeFile(fullName, probe);
        return FileStatus::Failure(why ? std::string("Not a picture file") : why.reason);
    }
    QImageReader reader(FileNameToQString(fullName));
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) return FileStatus::Failure(reader.errorString().toStdString());
    box.setPixmap(QPixmap::fromImage(picture));
    return FileStatus::Success();
}

}  // namespace qv
