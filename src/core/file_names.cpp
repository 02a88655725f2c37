#include "core/file_names.h"

namespace morvane::core {

namespace {

constexpr char16_t EscapeBase = 0xDC00;  // + a byte of 0x80 to 0xFF

// The length of the well-formed UTF-8 sequence at `at` (no overlong form, no
// surrogate, nothing past U+10FFFF) and its code point; 0 when there is none.
int sequenceAt(QByteArrayView bytes, qsizetype at, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    int length;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() - at < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        const auto continuation = static_cast<unsigned char>(bytes[at + k]);
        if ((continuation & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (continuation & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

QString fileNameText(QByteArrayView bytes)
{
    QString text;
    qsizetype runStart = 0;  // well-formed UTF-8 goes to text in one piece
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        if (const int length = sequenceAt(bytes, at, codePoint)) {
            at += length;
            continue;
        }
        text.append(QString::fromUtf8(bytes.sliced(runStart, at - runStart)));
        text.append(QChar(char16_t(EscapeBase + static_cast<unsigned char>(bytes[at]))));
        runStart = ++at;
    }
    text.append(QString::fromUtf8(bytes.sliced(runStart)));
    return text;
}

QByteArray fileNameBytes(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype runStart = 0;  // text before an escaped byte goes as UTF-8 in one piece
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        const bool escapedByte = unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF;
        // A low surrogate that follows a high one is half of a pair, not a byte.
        if (!escapedByte || (at > 0 && QChar::isHighSurrogate(text[at - 1].unicode())))
            continue;
        bytes.append(text.mid(runStart, at - runStart).toUtf8());
        bytes.append(char(unit - EscapeBase));
        runStart = at + 1;
    }
    bytes.append(text.mid(runStart).toUtf8());
    return bytes;
}

}  // namespace morvane::core
