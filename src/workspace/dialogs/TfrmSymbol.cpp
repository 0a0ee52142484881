#include "workspace/dialogs/TfrmSymbol.h"

#include "platform/fs/ProgramFolder.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "workspace/dialogs/DialogLook.h"
#include "workspace/dialogs/SymbolInsert.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace jss {

namespace {

const QString countKey = QStringLiteral("Count");
constexpr int cellSize = 30;
constexpr int panelWidth = 164;

// A tab shows its title as typed: "&" is no mnemonic here.
QString tabCaption(const QString &title)
{
    QString caption = title;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TfrmSymbol::TfrmSymbol(std::function<QWidget *()> insertTarget, const QString &fileName, QWidget *parent)
    : QDialog(parent)
    , m_insertTarget(std::move(insertTarget))
    , m_file(fileName.isEmpty() ? fs::programPath(QStringLiteral("特殊符号.ini")) : fileName)
{
    setObjectName(QStringLiteral("frmSymbol"));
    setWindowTitle(QStringLiteral("插入特殊符号"));
    setFont(songFont(12));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    setModal(false);

    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    pgcSymbol = new QTabWidget(this);
    pgcSymbol->setObjectName(QStringLiteral("pgcSymbol"));
    pgcSymbol->setUsesScrollButtons(true);
    left->addWidget(pgcSymbol, 1);

    auto *bottom = new QHBoxLayout;
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setFixedSize(104, 72);
    lblChar = new QLabel(Shape1);
    lblChar->setObjectName(QStringLiteral("lblChar"));
    lblChar->setFont(songFont(48));
    lblChar->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(Shape1))->addWidget(lblChar);
    (static_cast<QVBoxLayout *>(Shape1->layout()))->setContentsMargins(1, 1, 1, 1);
    btnInsert = new QPushButton(QStringLiteral("插入(&I)"), this);
    btnInsert->setObjectName(QStringLiteral("btnInsert"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnExpand = new QPushButton(QStringLiteral("<<"), this);
    btnExpand->setObjectName(QStringLiteral("btnExpand"));
    for (QPushButton *b : { btnInsert, btnClose, btnExpand })
        b->setAutoDefault(false);
    bottom->addWidget(Shape1);
    bottom->addStretch(1);
    bottom->addWidget(btnInsert);
    bottom->addWidget(btnClose);
    bottom->addWidget(btnExpand);
    left->addLayout(bottom);
    layout->addLayout(left, 1);
    layout->addWidget(buildSidePanel());
    resize(568, 314);

    connect(
        btnInsert, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { insertChar(); }, this); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnExpand, &QPushButton::clicked, this, [this] { toggleExpand(); });
    connect(
        btnAddTitle, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { addTitle(); }, this); });
    connect(btnDeleteTitle, &QPushButton::clicked, this,
        [this] { ui::runGuarded([this] { deleteTitle(); }, this); });
    connect(btnAddChar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { addChar(); }, this); });
    connect(btnDeleteChar, &QPushButton::clicked, this,
        [this] { ui::runGuarded([this] { deleteChar(); }, this); });
    connect(pgcSymbol, &QTabWidget::currentChanged, this, [this](int index) { selectTitleOfTab(index); });

    // The palette takes the focus when used; the sheet's cell editor must stay open meanwhile.
    new CellEditorKeeper(this);

    const QStringList sections = m_file.readSections();
    for (const QString &title : sections) {
        addGroupTab(title);
        cmbTitle->addItem(title);
    }
    if (!sections.isEmpty()) {
        pgcSymbol->setCurrentIndex(0);
        cmbTitle->setCurrentIndex(0);
        showCell(qobject_cast<QTableWidget *>(pgcSymbol->widget(0)));
    }
}

QWidget *TfrmSymbol::buildSidePanel()
{
    pnAddChar = new QGroupBox(QStringLiteral("增加常用字符"), this);
    pnAddChar->setObjectName(QStringLiteral("pnAddChar"));
    pnAddChar->setFixedWidth(panelWidth);
    auto *grid = new QGridLayout(pnAddChar);
    auto *label1 = new QLabel(QStringLiteral("组标题："), pnAddChar);
    label1->setObjectName(QStringLiteral("Label1"));
    cmbTitle = new QComboBox(pnAddChar);
    cmbTitle->setObjectName(QStringLiteral("cmbTitle"));
    cmbTitle->setEditable(true);
    cmbTitle->setInsertPolicy(QComboBox::NoInsert);
    btnAddTitle = new QPushButton(QStringLiteral("增加"), pnAddChar);
    btnAddTitle->setObjectName(QStringLiteral("btnAddTitle"));
    btnDeleteTitle = new QPushButton(QStringLiteral("删除"), pnAddChar);
    btnDeleteTitle->setObjectName(QStringLiteral("btnDeleteTitle"));
    auto *label2 = new QLabel(QStringLiteral("常用字符："), pnAddChar);
    label2->setObjectName(QStringLiteral("Label2"));
    edtChar = new QLineEdit(pnAddChar);
    edtChar->setObjectName(QStringLiteral("edtChar"));
    btnAddChar = new QPushButton(QStringLiteral("增加"), pnAddChar);
    btnAddChar->setObjectName(QStringLiteral("btnAddChar"));
    btnDeleteChar = new QPushButton(QStringLiteral("删除"), pnAddChar);
    btnDeleteChar->setObjectName(QStringLiteral("btnDeleteChar"));
    for (QPushButton *b : { btnAddTitle, btnDeleteTitle, btnAddChar, btnDeleteChar })
        b->setAutoDefault(false);
    grid->addWidget(label1, 0, 0, 1, 2);
    grid->addWidget(cmbTitle, 1, 0, 1, 2);
    grid->addWidget(btnAddTitle, 2, 0);
    grid->addWidget(btnDeleteTitle, 2, 1);
    grid->addWidget(label2, 3, 0, 1, 2);
    grid->addWidget(edtChar, 4, 0, 1, 2);
    grid->addWidget(btnAddChar, 5, 0);
    grid->addWidget(btnDeleteChar, 5, 1);
    grid->setRowStretch(6, 1);
    return pnAddChar;
}

int TfrmSymbol::gridRows(int count)
{
    const int whole = count / GridColumns;
    const int rest = count % GridColumns;
    const int half = GridColumns / 2;
    const bool up = rest > half || (rest == half && whole % 2 == 1);
    return whole + (up ? 1 : 0) + 1;
}

int TfrmSymbol::groupCount(const QString &title) const
{
    // A negative count would make no sense of the keys below it: it is no character.
    return std::max(0, m_file.readInteger(title, countKey, 0));
}

QStringList TfrmSymbol::groupChars(const QString &title) const
{
    QStringList chars;
    const int count = groupCount(title);
    for (int n = 1; n <= count; ++n)
        chars << m_file.readString(title, QString::number(n), QString());
    return chars;
}

QString TfrmSymbol::tabTitle(int index) const
{
    return pgcSymbol->tabBar()->tabData(index).toString();
}

QTableWidget *TfrmSymbol::groupGrid(const QString &title) const
{
    for (int i = 0; i < pgcSymbol->count(); ++i)
        if (tabTitle(i).compare(title, Qt::CaseInsensitive) == 0)
            return qobject_cast<QTableWidget *>(pgcSymbol->widget(i));
    return nullptr;
}

bool TfrmSymbol::findSection(const QString &title, QString *stored) const
{
    for (const QString &section : m_file.readSections())
        if (section.compare(title, Qt::CaseInsensitive) == 0) {
            if (stored)
                *stored = section;
            return true;
        }
    return false;
}

QTableWidget *TfrmSymbol::addGroupTab(const QString &title)
{
    auto *grid = new QTableWidget(pgcSymbol);
    grid->setColumnCount(GridColumns);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    for (QHeaderView *header : { grid->horizontalHeader(), grid->verticalHeader() }) {
        header->setMinimumSectionSize(cellSize / 2);
        header->setDefaultSectionSize(cellSize);
    }
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont font = grid->font();
    font.setPointSize(13);
    grid->setFont(font);
    connect(grid, &QTableWidget::currentCellChanged, this, [this, grid] { showCell(grid); });
    connect(grid, &QTableWidget::cellClicked, this, [this, grid] { showCell(grid); });
    const int index = pgcSymbol->addTab(grid, tabCaption(title));
    pgcSymbol->tabBar()->setTabData(index, title);
    fillGrid(grid, title);
    pgcSymbol->setCurrentIndex(index);
    return grid;
}

void TfrmSymbol::fillGrid(QTableWidget *grid, const QString &title)
{
    const QStringList chars = groupChars(title);
    // Refilling changes nothing the user typed into the character box: the cells it empties on
    // the way are never shown there.
    const QSignalBlocker quiet(grid);
    grid->clearContents();
    grid->setRowCount(gridRows(int(chars.size())));
    for (int n = 0; n < chars.size(); ++n) {
        auto *item = new QTableWidgetItem(chars[n]);
        item->setTextAlignment(Qt::AlignCenter);
        // A symbol of two or more characters (m², km) takes a smaller font, not an ellipsis.
        QFont font = grid->font();
        const int room = grid->columnWidth(n % GridColumns) - 4;
        while (QFontMetrics(font).horizontalAdvance(chars[n]) > room && font.pointSizeF() > 6)
            font.setPointSizeF(font.pointSizeF() - 1);
        if (font != grid->font())
            item->setFont(font);
        grid->setItem(n / GridColumns, n % GridColumns, item);
    }
    if (grid->currentRow() < 0)
        grid->setCurrentCell(0, 0);
}

void TfrmSymbol::showCell(QTableWidget *grid)
{
    if (!grid)
        return;
    const QTableWidgetItem *item = grid->currentItem();
    const QString text = item ? item->text() : QString();
    lblChar->setText(text);
    edtChar->setText(text);
}

void TfrmSymbol::selectTitleOfTab(int index)
{
    cmbTitle->setCurrentIndex(index < 0 ? -1 : cmbTitle->findText(tabTitle(index), Qt::MatchExactly));
}

void TfrmSymbol::insertChar()
{
    if (!m_insertTarget)
        return;
    (void)InsertIntoCell(m_insertTarget(), lblChar->text());
}

void TfrmSymbol::addTitle()
{
    const QString title = cmbTitle->currentText().trimmed();
    // A section needs a name; a title that differs only in letter case is the same group.
    if (title.isEmpty() || findSection(title))
        return;
    m_file.writeInteger(title, countKey, 0);
    addGroupTab(title);
    cmbTitle->addItem(title);
    cmbTitle->setCurrentIndex(cmbTitle->count() - 1);
}

void TfrmSymbol::deleteTitle()
{
    const QString title = cmbTitle->currentText().trimmed();
    QString stored;
    if (title.isEmpty() || !findSection(title, &stored))
        return;
    if (ui::DialogService::instance().question(this, QStringLiteral("是否确定要删除？"))
        != ui::DialogService::Answer::Yes)
        return;
    m_file.eraseSection(stored);
    // The file's sections are found whatever the letter case: so are their tabs and titles.
    for (int i = pgcSymbol->count() - 1; i >= 0; --i)
        if (tabTitle(i).compare(title, Qt::CaseInsensitive) == 0) {
            QWidget *page = pgcSymbol->widget(i);
            pgcSymbol->removeTab(i);
            delete page;
        }
    for (int i = cmbTitle->count() - 1; i >= 0; --i)
        if (cmbTitle->itemText(i).compare(title, Qt::CaseInsensitive) == 0)
            cmbTitle->removeItem(i);
    selectTitleOfTab(pgcSymbol->currentIndex());
}

void TfrmSymbol::addChar()
{
    const QString ch = edtChar->text();
    QString title = cmbTitle->currentText().trimmed();
    // An empty entry would be a key without a character in the file.
    if (title.isEmpty() || ch.isEmpty())
        return;
    if (!findSection(title, &title)) {
        addTitle();
        title = cmbTitle->currentText().trimmed();
    }
    const int count = groupCount(title) + 1;
    m_file.writeInteger(title, countKey, count);
    m_file.writeString(title, QString::number(count), ch);
    if (QTableWidget *grid = groupGrid(title))
        fillGrid(grid, title);
}

void TfrmSymbol::deleteChar()
{
    QString title = cmbTitle->currentText().trimmed();
    if (title.isEmpty() || !findSection(title, &title))
        return;
    const QStringList chars = groupChars(title);
    const qsizetype k = chars.indexOf(edtChar->text());
    if (k >= 0
        && ui::DialogService::instance().question(this, QStringLiteral("是否确定要删除？"))
            == ui::DialogService::Answer::Yes) {
        const int count = int(chars.size());
        for (int j = int(k) + 1; j < count; ++j)
            m_file.writeString(title, QString::number(j), chars[j]);
        m_file.deleteKey(title, QString::number(count));
        m_file.writeInteger(title, countKey, count - 1);
    }
    if (QTableWidget *grid = groupGrid(title))
        fillGrid(grid, title);
}

void TfrmSymbol::toggleExpand()
{
    const bool show = pnAddChar->isHidden();
    const int width = this->width() + (show ? panelWidth : -panelWidth);
    pnAddChar->setVisible(show);
    btnExpand->setText(show ? QStringLiteral("<<") : QStringLiteral(">>"));
    layout()->activate();
    resize(width, height());
}

TfrmSymbol *ShowSymbolPalette(std::function<QWidget *()> insertTarget, QWidget *parent)
{
    static QPointer<TfrmSymbol> palette;
    if (!palette) {
        palette = new TfrmSymbol(std::move(insertTarget), QString(), parent);
        if (!parent)
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, palette.data(), &QObject::deleteLater);
    }
    palette->show();
    palette->raise();
    palette->activateWindow();
    return palette;
}

} // namespace jss
