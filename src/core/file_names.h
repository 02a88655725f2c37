#pragma once
// File names on Linux are bytes, which need not be UTF-8; the window holds
// paths as text. A name that is valid UTF-8 is held as its text. Each byte of
// one that is not (a name from an older system or another locale) is held
// as a lone surrogate U+DC80 to U+DCFF, the escape Python uses for such
// bytes (PEP 383), which no valid UTF-8 gives. So every name comes back byte
// for byte, where QFile::encodeName and decodeName would put U+FFFD for
// those bytes and lose them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace morvane::core {

QString fileNameText(QByteArrayView bytes);
QByteArray fileNameBytes(QStringView text);

}  // namespace morvane::core
