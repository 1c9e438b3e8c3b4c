/*
 * Converts between byte strings and UTF-16 by treating each byte as the Latin-1 unit of the same
 * value. It also finds, counts and replaces characters above 0xFF that a byte cannot hold.
 * UnmappableLength decides how many units one such character spans; ToBytes and Mappable both use
 * it to turn a surrogate pair into a single "?". File names go through QFile's local encoding with
 * native separators instead.
 */
#include "services/bytes.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include "services/large_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

QString ToQString(std::string_view bytes)
{
    // Each byte becomes the UTF-16 unit of the same value (Latin-1), into a
    // buffer backed by huge pages when it is large: a 50 MB text makes 100 MB
    // of UTF-16, which took 0.4 s to fault in page by page.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    AdviseHugePages(out, bytes.size() * sizeof(char16_t));
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, each widened by a zero byte.
    const __m128i zero = _mm_setzero_si128();
    // Only whole 16-byte blocks are handled here: for 37 bytes, two blocks cover 32 and the loop
    // below widens the last 5.
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(block, zero));
    }
#endif
    for (; i < size; ++i) out[i] = in[i];
    return text;
}

std::string ToBytes(QStringView text)
{
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    std::size_t out = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A surrogate pair is skipped as one character, and its high unit yields the single "?".
        // The string then ends shorter than allocated, which the resize trims.
        if (unit > 0xFF) i += UnmappableLength(text, i) - 1;
        bytes[out++] = ToByte(unit);
    }
    bytes.resize(out);
    return bytes;
}

namespace {

bool Unmappable(char16_t unit, Separators separators)
{
    // With LineBreaks, U+2028 and U+2029 count as mappable, since a text area reads them as CR LF.
    return unit > 0xFF && (separators == Separators::Unmappable ||
                           (unit != QChar::LineSeparator && unit != QChar::ParagraphSeparator));
}

}  // namespace

qsizetype UnmappableLength(QStringView text, qsizetype at, Separators separators)
{
    const char16_t unit = text[at].unicode();
    if (!Unmappable(unit, separators)) return 0;
    // A high surrogate at the end, or one without its low partner, counts as a single unit.
    const bool pair = QChar::isHighSurrogate(unit) && at + 1 < text.size() &&
                      QChar::isLowSurrogate(text[at + 1].unicode());
    return pair ? 2 : 1;
}

bool HoldsUnmappable(QStringView text, Separators separators)
{
    return std::any_of(text.begin(), text.end(),
                       [separators](QChar c) { return Unmappable(c.unicode(), separators); });
}

QString Mappable(const QString &text, Separators separators)
{
    if (!HoldsUnmappable(text, separators)) return text;
    QString mapped;
    mapped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const qsizetype length = UnmappableLength(text, i, separators)) {
            mapped += QLatin1Char(kUnmappableCharacter);
            i += length - 1;
        } else {
            mapped += text[i];
        }
    }
    return mapped;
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
