#include "strip/result_file.h"

#include "shell/statements.h"

#include <QFileInfo>
#include <QSaveFile>

namespace morvane::strip {

QString resultFileName(const QString& inputFileName)
{
    const qsizetype lastDot = inputFileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = lastDot < 0 ? inputFileName : inputFileName.left(lastDot);
    return stem + QLatin1String(".txt");
}

void writeResultFile(const QByteArray& utf8, const QString& path)
{
    const auto failure = [&path](const QString& reason) {
        return shell::Failure(QStringLiteral("The result file \"%1\" cannot be written: %2").arg(path, reason));
    };

    // Renaming over a file ignores the file's own permissions, so a file the
    // user made read-only (owner may not write) is honoured here, as an
    // editor would, for every user.
    const QFileInfo existing(path);
    if (existing.isDir())
        throw failure(QStringLiteral("a folder of that name exists."));
    if (existing.exists() && (!existing.isWritable() || !existing.permissions().testFlag(QFile::WriteOwner)))
        throw failure(QStringLiteral("the file is read-only."));

    // QSaveFile writes a temporary file beside the target and renames it over
    // the target on commit, so the earlier result survives any failure. The
    // direct-write fallback stays off: it would give up exactly that.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw failure(file.errorString());
    if (file.write(utf8) != utf8.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw failure(reason);
    }
    if (!file.commit())
        throw failure(file.errorString());
}

void WriteTextFile(const QString& text, const QString& path)
{
    writeResultFile(text.toUtf8(), path);
}

}  // namespace morvane::strip
