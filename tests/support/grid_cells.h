#pragma once
// What a message list shows, read through its model as a person sees it.
#include <QAbstractItemModel>
#include <QTableView>

namespace grid_cells {

inline int rows(const QTableView *grid) { return grid->model()->rowCount(); }
inline QString text(const QTableView *grid, int row, int col)
{
    return grid->model()->index(row, col).data(Qt::DisplayRole).toString();
}
inline bool bold(const QTableView *grid, int row, int col)
{
    return grid->model()->index(row, col).data(Qt::UserRole + 1).toBool();
}
inline QString heading(const QTableView *grid, int col)
{
    return grid->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
}
inline QString hint(const QTableView *grid, int col)
{
    return grid->model()->headerData(col, Qt::Horizontal, Qt::ToolTipRole).toString();
}
inline int current(const QTableView *grid) { return grid->currentIndex().isValid() ? grid->currentIndex().row() : -1; }
// Chooses a row as a click does.
inline void choose(QTableView *grid, int row) { grid->setCurrentIndex(grid->model()->index(row, 0)); }

} // namespace grid_cells
