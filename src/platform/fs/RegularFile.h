#pragma once

#include "platform/base/Expected.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/types.h>

// Project files, archives and databases are regular files. A FIFO would block a reader for
// ever, a device such as /dev/zero would be read until memory runs out, and a folder is no
// file at all: each is refused with a message before anything is read from it.
namespace jss::fs {

// Success for an existing regular file (a symbolic link counts as what it points to);
// NotFound when nothing is there, Invalid for a folder, FIFO, device or socket.
[[nodiscard]] Status checkRegularFile(const QString &path);

// Opens `file` on `path` for reading when `path` is a regular file, tested on the opened
// file itself, so nothing put in its place between a test and the open is read, and a FIFO
// never blocks the open.
[[nodiscard]] Status openRegularFile(QFile &file, const QString &path);

// The whole content of a regular file of at most `maxSize` bytes.
[[nodiscard]] Expected<QByteArray> readRegularFile(const QString &path, qint64 maxSize);

// The permissions a newly created file gets under the process's umask (0644 under the
// usual 022): for files that are made private first and then handed to the user.
mode_t newFileMode();

} // namespace jss::fs
