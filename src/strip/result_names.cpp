#include "strip/result_names.h"

#include "strip/result_file.h"

#include <QFile>

namespace morvane::strip {

QByteArray ResultNames::next(const QByteArray& inputFileName)
{
    const QByteArray extension(".txt");
    QByteArray name = resultFileName(inputFileName);
    const QByteArray stem = name.chopped(extension.size());
    for (int copy = 2; !taken_.insert(name).second; ++copy)
        name = stem + " (" + QByteArray::number(copy) + ')' + extension;
    return name;
}

QString ResultNames::next(const QString& inputFileName)
{
    return QFile::decodeName(next(QFile::encodeName(inputFileName)));
}

void ResultNames::take(const QByteArray& name)
{
    taken_.insert(name);
}

QList<QByteArray> resultFileNames(const QList<QByteArray>& inputFileNames)
{
    ResultNames names;
    QList<QByteArray> given;
    given.reserve(inputFileNames.size());
    for (const QByteArray& input : inputFileNames)
        given.append(names.next(input));
    return given;
}

QStringList resultFileNames(const QStringList& inputFileNames)
{
    ResultNames names;
    QStringList given;
    given.reserve(inputFileNames.size());
    for (const QString& input : inputFileNames)
        given.append(names.next(input));
    return given;
}

}  // namespace morvane::strip
