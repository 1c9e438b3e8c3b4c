#include "services/bytes.h"

#include <QDir>
#include <QFile>

namespace qv {

QString ToQString(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(QStringView text)
{
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[static_cast<std::size_t>(i)] = ToByte(text[i].unicode());
    return bytes;
}

QString FileNameToQString(const std::string &name)
{
    return QDir::toNativeSeparators(QFile::decodeName(name.c_str()));
}

std::string FileNameToBytes(const QString &name)
{
    return QFile::encodeName(QDir::toNativeSeparators(name)).toStdString();
}

}  // namespace qv
