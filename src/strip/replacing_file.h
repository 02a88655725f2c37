#pragma once
// Files replaced whole or not at all: result files, and morvane-text's
// manifest.

#include "core/statements.h"

#include <QByteArray>
#include <QString>

#include <string_view>

#include <sys/types.h>

namespace morvane::strip {

// A file that could not be written: the whole message for the user, the
// reason alone for a message that names the file its own way, and the
// system's error number (errno), 0 when the system gave none.
class WriteFailure : public core::Failure {
public:
    WriteFailure(const QString& message, QString reason, int error = 0)
        : core::Failure(message), m_reason(std::move(reason)), m_error(error)
    {
    }
    const QString& reason() const { return m_reason; }
    int error() const { return m_error; }

private:
    QString m_reason;
    int m_error;
};

// The new contents of the file at `path` (file-system bytes, kept as they
// are), written in parts and put in place by commit(). Until then the file
// at `path` is as it was, and what was written lies in a file without a
// name in the same folder, which goes with the program however it ends
// (where the file system has no such files, in a hidden temporary file).
// A link at `path` is followed (the file it points at is replaced, the link
// stays) and a replaced file keeps its permissions. A folder at `path`, or
// a file its owner may not write, is never replaced. Every step throws
// WriteFailure.
class ReplacingFile {
public:
    explicit ReplacingFile(const QByteArray& path);
    ~ReplacingFile();  // without commit(), the file at `path` stays as it was
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    void open();
    // Closes what is open and removes a named temporary file.
    void release();
    [[noreturn]] void fail(const QString& reason, int error = 0) const;
    // The system's message for `error`.
    [[noreturn]] void fail(int error) const;
    // Gives the nameless file the name m_temporaryName in the folder.
    void nameTheFile();

    QByteArray m_path;
    QByteArray m_target;         // `path`, or the file a link there points at
    QByteArray m_base;           // m_target's name within its folder
    QByteArray m_temporaryName;  // the name the new file has before commit(), once it has one
    mode_t m_mode = 0666;        // of the new file, before the umask
    bool m_replacing = false;    // a file is there already
    int m_folderFd = -1;
    int m_fd = -1;
};

}  // namespace morvane::strip
