#pragma once
// The message lists of the main window and the Message Inbox: one model over
// the records the window holds, whose rows are made only when they are
// shown; four columns with header hints, cells drawn with DrawCellText,
// whole rows selected, Tab and Shift+Tab leaving the list for the next
// control. The current row follows the selection however it moves, and a
// list shown again keeps its message selected by the message's files.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace nv {

// Item data role that marks a row to be drawn in bold (new messages).
constexpr int kBoldRole = Qt::UserRole + 1;

// One row as the list shows it.
struct MsgGridRow {
    bool urgent = false;
    QString SentAt; // stored form; shown month first
    QString FromUser;
    QString preview;
    bool bold = false;
};

class MsgListModel : public QAbstractTableModel {
public:
    using RowSource = std::function<MsgGridRow(int row)>;
    using KeySource = std::function<QString(int row)>;

    explicit MsgListModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Shows count rows made by rows(k); key(k) names the message of row k by
    // its files. An empty list shows one empty row when emptyRow is set.
    void setRows(int count, RowSource rows, KeySource key, bool emptyRow);
    int count() const { return m_count; }
    QString keyOf(int row) const;
    int rowOfKey(const QString &key) const; // -1 when it is not listed

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int m_count = 0;
    bool m_emptyRow = false;
    RowSource m_rows;
    KeySource m_key;
};

class MsgGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class MsgGrid : public QTableView {
    Q_OBJECT
public:
    // boldRows: new messages are shown bold, and the columns are measured
    // for bold text.
    MsgGrid(QWidget *parent, int rowHeight, bool boldRows);

    MsgListModel *listModel() const { return m_model; }

    // Shows the rows. The message selected before stays selected wherever
    // it now is; when it is gone, the row numbered fallbackRow (0-based),
    // or the last row when there are fewer.
    void showRows(int count, MsgListModel::RowSource rows, MsgListModel::KeySource key, int fallbackRow,
                  bool emptyRow = false);
    // The selected row of the list, 0-based; -1 when none.
    int selectedRow() const;
    void selectListRow(int row);

    // Column widths: stored ones as they are, or the rule of a resize (12,
    // then 34.3 %, 18.8 % and 46.9 % of the width less 37); either way never
    // narrower than a full date and time and a 16-character name need in
    // the list's font. The message column takes what is left of the width,
    // at least kMinMessageWidth.
    void setStoredColumnWidths(const int widths[4]);
    void applyColumnRule();
    int minimumDateWidth() const;
    int minimumNameWidth() const;
    static constexpr int kMinMessageWidth = 60;
    // The narrowest list that shows all four columns without scrolling sideways.
    int minimumListWidth() const;

signals:
    // The current row moved, by keyboard, mouse or program (0-based; -1 none).
    void currentRowMoved(int row);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void updateGeometries() override;
    // Home and End go to the first and the last message, as in any list.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void raiseToMinimums();
    void fillMessageColumn();

    MsgListModel *m_model = nullptr;
    QString m_chosenKey; // the message of the current row, named when it was chosen
    bool m_boldRows = false;
    bool m_filling = false;
};

// The widest a date and time in display form ("mm/dd/yyyy hh:mm:ss") is in font.
int dateTimeTextWidth(const QFont &font);

// The widest a date and time and a 16-character name are in font, with the
// cell's margins.
int msgGridDateWidth(const QFont &font);
int msgGridNameWidth(const QFont &font);

// A first line as its cell of the given width shows it: whole when it fits;
// else its start with an ellipsis, but a line that ends in a name after a
// colon (who read a receipt) keeps that name whole.
QString msgGridShownPreview(const QString &preview, const QFontMetrics &fm, int cellWidth);

} // namespace nv
