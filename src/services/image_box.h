#pragma once

// A borderless box that shows a picture stretched to its own size, or nothing.

#include <QLabel>

#include <string>

#include "services/files.h"

namespace qv {

class ImageBox : public QLabel {
    Q_OBJECT
public:
    ImageBox(QWidget *parent, const QString &objectName, const QRect &geometry);
    bool HasPicture() const;
};

// Shows the picture file `fullName` in `box`, or clears the box for an empty
// name. BMP and JPEG load. On failure the box stays as it was.
FileStatus LoadPictureFile(ImageBox &box, const std::string &fullName);

}  // namespace qv
