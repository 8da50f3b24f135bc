#include "mainwin/qt_msg_grid.h"

#include "mainwin/main_texts.h"
#include "store/qt_draw_cell_text.h"
#include "store/sent_at.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nv {

namespace {

constexpr int kColumns = 4;
constexpr int kUrgentColumn = 0;
constexpr int kMessageColumn = 3;

// DrawCellText's margin on either side, and a pixel of the grid line.
int cellMargins(const QFontMetrics &fm) { return 2 * (fm.horizontalAdvance(QStringLiteral("Mi")) / 4) + 2; }

QFont withWeight(QFont f, bool bold)
{
    f.setBold(bold);
    return f;
}

} // namespace

int dateTimeTextWidth(const QFont &font)
{
    const QFontMetrics fm(font);
    QChar widest = QLatin1Char('0');
    for (char16_t d = '0'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widest))
            widest = QChar(d);
    QString sample = QStringLiteral("00/00/0000 00:00:00");
    sample.replace(QLatin1Char('0'), widest);
    return fm.horizontalAdvance(sample);
}

int msgGridDateWidth(const QFont &font) { return dateTimeTextWidth(font) + cellMargins(QFontMetrics(font)); }

int msgGridNameWidth(const QFont &font)
{
    // User names are written in capitals: sixteen of them, of the average
    // width of a capital.
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    return (letters * 16 + 25) / 26 + cellMargins(fm);
}

QString msgGridShownPreview(const QString &preview, const QFontMetrics &fm, int cellWidth)
{
    const int room = cellWidth - cellMargins(fm);
    if (fm.horizontalAdvance(preview) <= room)
        return preview;
    // A line that ends in a name after a colon (who read a receipt) keeps
    // that name whole, with as much of its start as fits before it; any
    // other line keeps its start.
    const QString trimmed = preview.trimmed();
    const qsizetype lastSpace = trimmed.lastIndexOf(QLatin1Char(' '));
    if (lastSpace <= 0 || trimmed.at(lastSpace - 1) != QLatin1Char(':'))
        return fm.elidedText(preview, Qt::ElideRight, room);
    const QString tail = trimmed.mid(lastSpace);
    const int headRoom = room - fm.horizontalAdvance(tail);
    if (headRoom < fm.horizontalAdvance(QStringLiteral("MM") + QChar(0x2026)))
        return fm.elidedText(trimmed, Qt::ElideLeft, room);
    return fm.elidedText(trimmed.left(lastSpace), Qt::ElideRight, headRoom) + tail;
}

// ---- the model

void MsgListModel::setRows(int count, RowSource rows, KeySource key, bool emptyRow)
{
    beginResetModel();
    m_count = std::max(0, count);
    m_rows = std::move(rows);
    m_key = std::move(key);
    m_emptyRow = emptyRow;
    endResetModel();
}

QString MsgListModel::keyOf(int row) const
{
    return row >= 0 && row < m_count && m_key ? m_key(row) : QString();
}

int MsgListModel::rowOfKey(const QString &key) const
{
    if (key.isEmpty() || !m_key)
        return -1;
    for (int k = 0; k < m_count; ++k)
        if (m_key(k) == key)
            return k;
    return -1;
}

int MsgListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_count == 0 && m_emptyRow ? 1 : m_count;
}

int MsgListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant MsgListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || !m_rows)
        return QVariant(); // the empty row of an empty folder
    if (role != Qt::DisplayRole && role != kBoldRole)
        return QVariant();
    const MsgGridRow r = m_rows(index.row());
    if (role == kBoldRole)
        return r.bold;
    switch (index.column()) {
    case 0: return r.urgent ? QStringLiteral("!") : QString();
    case 1: return ShowDateTime(r.SentAt);
    case 2: return r.FromUser;
    default: return r.preview;
    }
}

QVariant MsgListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QVariant();
    static const QString *const heads[kColumns] = {&texts::HeadUrgent, &texts::HeadReceived, &texts::HeadFrom,
                                                   &texts::HeadMessage};
    static const QString *const hints[kColumns] = {&texts::HintUrgent, &texts::HintReceived, &texts::HintFrom,
                                                   &texts::HintMessage};
    if (role == Qt::DisplayRole)
        return *heads[section];
    if (role == Qt::ToolTipRole)
        return *hints[section]; // hints over the header only; data cells carry none
    return QVariant();
}

Qt::ItemFlags MsgListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The empty row of an empty folder is shown, never chosen.
    return index.row() < m_count ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

// ---- drawing

void MsgGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &pal = option.palette;
    painter->save();
    painter->setBackground(selected ? pal.highlight() : pal.base());
    painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    QFont f = option.font;
    f.setBold(index.data(kBoldRole).toBool());
    painter->setFont(f);
    QString text = index.data(Qt::DisplayRole).toString();
    if (index.column() == kMessageColumn) {
        // A first line longer than the column keeps its start and its end
        // (who read a receipt stands at the end).
        text = msgGridShownPreview(text, QFontMetrics(f), option.rect.width());
    }
    DrawCellText(*painter, option.rect, text, index.column() == kUrgentColumn ? CellCentre : CellLeft);
    painter->restore();
}

// ---- the view

MsgGrid::MsgGrid(QWidget *parent, int rowHeight, bool boldRows)
    : QTableView(parent), m_model(new MsgListModel(this)), m_boldRows(boldRows)
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go on to the next control; the arrows, Home, End and
    // the page keys move within the list.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(8);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new MsgGridDelegate(this));
    // The column rule was made for a compact list font; keep dates readable in it.
    QFont f = font();
    if (f.pointSizeF() > 8.5)
        f.setPointSizeF(f.pointSizeF() - 1);
    setFont(f);
    // A column widened or narrowed by hand: the message column takes up the rest.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section != kMessageColumn)
            fillMessageColumn();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                const int row = current.isValid() && current.row() < m_model->count() ? current.row() : -1;
                // Named now, while the rows are those the user sees: by the
                // next showing the records behind them may have changed.
                m_chosenKey = m_model->keyOf(row);
                emit currentRowMoved(row);
            });
}

void MsgGrid::showRows(int count, MsgListModel::RowSource rows, MsgListModel::KeySource key, int fallbackRow,
                       bool emptyRow)
{
    const QString selectedKey = m_chosenKey;
    m_model->setRows(count, std::move(rows), std::move(key), emptyRow);
    if (count <= 0) {
        clearSelection();
        return;
    }
    int row = m_model->rowOfKey(selectedKey);
    if (row < 0)
        row = std::clamp(fallbackRow, 0, count - 1);
    selectListRow(row);
}

int MsgGrid::selectedRow() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.row() >= m_model->count())
        return -1;
    return current.row();
}

void MsgGrid::selectListRow(int row)
{
    if (row < 0 || row >= m_model->count())
        return;
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int MsgGrid::minimumDateWidth() const { return msgGridDateWidth(withWeight(font(), m_boldRows)); }
int MsgGrid::minimumNameWidth() const { return msgGridNameWidth(withWeight(font(), m_boldRows)); }

int MsgGrid::minimumListWidth() const
{
    return 2 * frameWidth() + 12 + minimumDateWidth() + minimumNameWidth() + kMinMessageWidth
           + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void MsgGrid::setStoredColumnWidths(const int widths[4])
{
    for (int c = 0; c < kColumns; ++c)
        setColumnWidth(c, widths[c]);
    raiseToMinimums();
}

void MsgGrid::applyColumnRule()
{
    setColumnWidth(0, 12);
    const int w = width() - 37;
    // Halves go to the even neighbour.
    setColumnWidth(1, static_cast<int>(std::nearbyint(w * 0.343)));
    setColumnWidth(2, static_cast<int>(std::nearbyint(w * 0.188)));
    setColumnWidth(3, static_cast<int>(std::nearbyint(w * 0.469)));
    raiseToMinimums();
}

void MsgGrid::fillMessageColumn()
{
    if (m_filling)
        return;
    m_filling = true;
    // The width inside the frame, less the vertical scroll bar when the rows
    // need one; worked out from the list's own size, which is set at once,
    // where the viewport follows only when the list is laid out.
    const int rowsHeight = m_model->rowCount() * verticalHeader()->defaultSectionSize();
    const int inside = height() - 2 * frameWidth() - horizontalHeader()->sizeHint().height();
    const bool scrollBar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                           || (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && rowsHeight > inside);
    const int avail = width() - 2 * frameWidth()
                      - (scrollBar ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0);
    int used = 0;
    for (int c = 0; c < kMessageColumn; ++c)
        used += columnWidth(c);
    setColumnWidth(kMessageColumn, std::max(avail - used, int(kMinMessageWidth)));
    m_filling = false;
}

void MsgGrid::updateGeometries()
{
    QTableView::updateGeometries();
    fillMessageColumn();
}

void MsgGrid::raiseToMinimums()
{
    if (columnWidth(1) < minimumDateWidth())
        setColumnWidth(1, minimumDateWidth());
    if (columnWidth(2) < minimumNameWidth())
        setColumnWidth(2, minimumNameWidth());
    fillMessageColumn();
}

QModelIndex MsgGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void MsgGrid::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    raiseToMinimums();
}

} // namespace nv
