#pragma once

#include "platform/xml/ByteSink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Table-driven GB18030 for the element reader and writer: a project holds hundreds of
// thousands of short values, and opening a converter for each would dominate loading and
// saving. Results are those of jss::text::fromGbk / toGbk; anything the tables do not
// cover (four-byte forms, invalid bytes, surrogates) goes through those routines.
namespace jss::xml {

QString decodeGbk(QByteArrayView bytes);
void appendGbk(QByteArray &out, QStringView text);
// The same with "&", "<", ">", "'" and the double quote written as the five entities.
void appendEscapedGbk(QByteArray &out, QStringView text);
// The same through a sink, for writers that append many texts in a row.
void appendGbk(ByteSink &out, QStringView text);
void appendEscapedGbk(ByteSink &out, QStringView text);

} // namespace jss::xml
