#include "strip/result_names.h"

#include "strip/result_file.h"

#include <QFile>

#include <unordered_set>

namespace morvane::strip {

QList<QByteArray> resultFileNames(const QList<QByteArray>& inputFileNames)
{
    const QByteArray extension(".txt");
    QList<QByteArray> names;
    names.reserve(inputFileNames.size());
    std::unordered_set<QByteArray> taken;
    taken.reserve(size_t(inputFileNames.size()));
    for (const QByteArray& input : inputFileNames) {
        QByteArray name = resultFileName(input);
        const QByteArray stem = name.chopped(extension.size());
        for (int copy = 2; !taken.insert(name).second; ++copy)
            name = stem + " (" + QByteArray::number(copy) + ')' + extension;
        names.append(name);
    }
    return names;
}

QStringList resultFileNames(const QStringList& inputFileNames)
{
    QList<QByteArray> encoded;
    encoded.reserve(inputFileNames.size());
    for (const QString& input : inputFileNames)
        encoded.append(QFile::encodeName(input));
    QStringList names;
    names.reserve(inputFileNames.size());
    for (const QByteArray& name : resultFileNames(encoded))
        names.append(QFile::decodeName(name));
    return names;
}

}  // namespace morvane::strip
