#pragma once

#include "platform/xml/XmlNode.h"

#include <QByteArrayView>
#include <QString>

namespace jss {

// Position just after the first "<" + `name` in `text`, where blanks between the letters
// do not count and letter case does; -1 when there is none.
qsizetype ScanToElement(QByteArrayView text, const QString &name);

// Fills `header` (a detached project header, named `jsswj`) from the start tag of the
// root of a project file without parsing the rest. Its children are dropped; when the
// file has no such start tag nothing else changes. Deciphers with the fallback to the
// plain bytes when `encrypted`. Raises when the file cannot be read or the start tag is
// malformed.
void LoadHeaderFromFile(xml::XmlNode &header, const QString &fileName, bool encrypted);

// The same on bytes already read.
void LoadHeaderFromBytes(xml::XmlNode &header, const QByteArray &bytes, bool encrypted);

} // namespace jss
