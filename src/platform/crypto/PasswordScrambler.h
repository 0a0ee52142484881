#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace jss::crypto {

// The stored form of a project password (the header attribute `code`). Stored passwords
// in existing files rely on every step, weaknesses included: the form depends on the
// length and on every character but the last. Runs on the GBK bytes of the password.
QString ScramblePassword(const QString &password);

// Base64's bit grouping over `alphabet` (at least 64 characters), the input filled with
// blanks to a multiple of three bytes instead of "=" in the output.
QString EncodeWithTable(QByteArrayView bytes, const QString &alphabet);

} // namespace jss::crypto
