#include "platform/ui/FileDialogLook.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace jss::ui {

namespace {

enum Column { Name = 0, Size = 1, Type = 2, Modified = 3 };

const QLocale &chinese()
{
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

// The program's own files by name, folders in Chinese: Qt's catalogue has no word for a
// folder, and the type of an enciphered project reads "unknown".
QVariant typeName(const QFileSystemModel &files, const QModelIndex &source)
{
    if (files.isDir(source))
        return QStringLiteral("文件夹");
    const QString suffix = files.fileInfo(source).suffix();
    if (suffix.compare(QLatin1String("qv"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("工程文件");
    if (suffix.compare(QLatin1String("zqv"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("导出的工程");
    return files.data(source, Qt::DisplayRole);
}

// The file system model writes sizes and dates in the system locale, which is English on a
// machine set up without a Chinese one ("628 bytes"); the program speaks Chinese throughout.
class ChineseFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case Size:
            return files->isDir(source)
                ? QString()
                : chinese().formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
        case Type:
            return typeName(*files, source);
        case Modified:
            return chinese().toString(files->lastModified(source), QStringLiteral("yyyy/MM/dd HH:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

} // namespace

void prepareFileDialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new ChineseFileColumns(&dialog));
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    const QFontMetrics metrics(view->font());
    const int pad = 2 * metrics.averageCharWidth() + 12;
    const struct
    {
        int column;
        QString widest;
    } widths[] = {
        { Size, chinese().formattedDataSize(qint64(1023) * 1024 * 1024 * 1000) },
        // Mime type names run long ("Microsoft Excel 2007 工作表").
        { Type, QStringLiteral("Microsoft Excel 工作表") },
        { Modified, QStringLiteral("2026/12/31 23:59") },
    };
    QHeaderView *header = view->header();
    for (const auto &w : widths)
        header->resizeSection(
            w.column, qMax(header->sectionSize(w.column), metrics.horizontalAdvance(w.widest) + pad));
    // The dialog grows by the width its columns took, so the names keep theirs.
    const int columns = header->sectionSize(Size) + header->sectionSize(Type) + header->sectionSize(Modified);
    dialog.resize(qMax(dialog.width(), columns + 420), qMax(dialog.height(), 440));
}

} // namespace jss::ui
