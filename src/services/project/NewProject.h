#pragma once

#include <QString>

namespace jss {

class TDXGCItem;
class TDWGCItem;
class TQNNativeXML;

// Clears the document and builds a new project in it: the header (format version, name,
// dates), the project item with the default overview rows, one unit project "单位工程"
// holding one division "分部1". Readable layout, declared encoding "gb2312". Number,
// password and saving are the caller's. Raises the engine's error when the overview
// template cannot be read; the overview is then empty.
TDXGCItem *NewGCDocument(const QString &name, TQNNativeXML &document);

// A unit project or division without document, named, inserted at the index when that lies
// inside the list (0 <= index < count) and appended otherwise.
void AddDWGC(const QString &name, TDXGCItem *project, int index);
void AddFB(const QString &name, TDWGCItem *unit, int index);

// Replaces the project's overview rows by the template rows of table GCGK in system.mdb,
// in the order the database returns them. The template is read first: when it cannot be
// read, the engine's error is raised and the rows the project had stay.
void LoadDefaultGCGK(TDXGCItem *project);

} // namespace jss
