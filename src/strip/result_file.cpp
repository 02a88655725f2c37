#include "strip/result_file.h"

#include "core/file_names.h"
#include "strip/replacing_file.h"

#include <QCoreApplication>
#include <QFile>

namespace morvane::strip {

namespace {

// One rule for names held as text and as file-system bytes.
template <typename Name>
Name withTextExtension(const Name& inputFileName)
{
    const qsizetype lastDot = inputFileName.lastIndexOf('.');
    const Name stem = lastDot < 0 ? inputFileName : inputFileName.left(lastDot);
    return stem + ".txt";
}

}  // namespace

QString resultFileName(const QString& inputFileName)
{
    return withTextExtension(inputFileName);
}

QByteArray resultFileName(const QByteArray& inputFileName)
{
    return withTextExtension(inputFileName);
}

void writeResultFile(const QByteArray& utf8, const QString& path)
{
    writeResultFile(utf8, core::fileNameBytes(path));
}

void writeResultFile(const QByteArray& utf8, const QByteArray& path)
{
    try {
        ReplacingFile file(path);
        file.write(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        file.commit();
    } catch (const WriteFailure& failure) {
        throw WriteFailure(QCoreApplication::translate("ResultFile", "The result file \"%1\" cannot be written: %2")
                               .arg(core::fileNameText(path), failure.reason()),
                           failure.reason(), failure.error());
    }
}

void writeTextFile(const QString& text, const QString& path)
{
    writeResultFile(text.toUtf8(), path);
}

}  // namespace morvane::strip
