#pragma once

#include "platform/base/Expected.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace jss {

class TDXGCItem;
class TQNNativeXML;

// The progress window of a project load: the bar follows the bytes parsed, and the window
// (and every other) repaints while a large project loads. It shows itself only when a load
// takes long enough to be seen.
class TfrmOpenGC : public QDialog
{
    Q_OBJECT
public:
    TfrmOpenGC(const QString &path, TQNNativeXML &document, QWidget *parent = nullptr);

    QProgressBar *Gauge = nullptr;

    // Reads, deciphers (when `decrypt`), parses and finds the project item. The document is
    // left as the read left it; the caller clears it on failure.
    [[nodiscard]] Expected<TDXGCItem *> Load(bool decrypt);

private:
    void progress(qint64 position);

    QString m_path;
    TQNNativeXML &m_document;
    QElapsedTimer m_sincePaint;
    QElapsedTimer m_sinceStart;
    int m_scale = 1;
    qint64 m_checkedAt = 0;
};

// Loads a project file into `document` and returns its project item, asking for the
// password when the project has one. The document is cleared on entry and again on every
// failure. Fails with Cancelled when the password was not given (the prompt has told the
// user), with Damaged or Io and the message to show when the file could not be read.
[[nodiscard]] Expected<TDXGCItem *> OpenProjectFile(
    const QString &path, TQNNativeXML &document, QWidget *parent = nullptr);

} // namespace jss
