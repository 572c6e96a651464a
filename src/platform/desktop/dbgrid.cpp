// The data-bound grid over a view.
#include "platform/desktop/dbgrid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "platform/core/runtime.h"
#include "platform/core/runtime_error.h"
#include "platform/desktop/msgbox.h"

namespace ark::desktop {

namespace {

// Hovering a cell whose text is cut shows it whole.
class CellTips : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Only tooltip events on valid cells are handled here. A tip shows the whole text when the
  // delegate's size hint is wider than the cell, and is tied to the cell's rect so it goes once
  // the mouse leaves. Returning true keeps the model's own tooltip role out.
  bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (e->type() != QEvent::ToolTip || !index.isValid())
      return QStyledItemDelegate::helpEvent(e, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (sizeHint(option, index).width() > option.rect.width()) {
      QToolTip::showText(e->globalPos(), text, view, option.rect);
    } else {
      QToolTip::hideText();
      e->ignore();
    }
    return true;
  }
};

}  // namespace

ViewModel::ViewModel(db::View& view, QVector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), view_(view), columns_(std::move(columns)) {}

int ViewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int ViewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

// Each cell is the text form of the recordset's value at that row for the column's field. A closed
// view gives nothing, and a RuntimeError while reading gives an empty cell rather than escaping
// into painting.
QVariant ViewModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !view_.isOpen()) return {};
  try {
    return rt::Text(view_.recordset().valueAt(index.row(), columns_.at(index.column()).field));
  } catch (const RuntimeError&) {
    return {};
  }
}

QVariant ViewModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  // QVector::value returns a default-constructed column for a section out of range.
  if (o == Qt::Horizontal) return columns_.value(section).caption;
  return QString();  // row selectors carry no number
}

// Only a change in the row count resets the model, which drops the table's current index; sync
// sets it again. With the same count, one dataChanged over every cell keeps the selection and
// scroll. Zero rows before and after signal nothing.
void ViewModel::reload() {
  const int rows = view_.isOpen() ? view_.recordset().size() : 0;
  if (rows != rows_) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  } else if (rows_ > 0) {
    emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1), {Qt::DisplayRole});
  }
}

DBGrid::DBGrid(db::View& view, QVector<GridColumn> columns, QWidget* parent)
    : QFrame(parent), view_(view) {
  model_ = new ViewModel(view, std::move(columns), this);
  caption_ = new QLabel(this);
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setStyleSheet(
      QStringLiteral("background:#3b4a63;color:white;font-weight:bold;padding:2px;"));
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("table"));
  table_->setModel(model_);
  // The grid is read-only, and one whole row at a time can be selected.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // One line a row; a path keeps both ends in sight: where it starts and the folder it
  // ends in.
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideMiddle);
  table_->setItemDelegate(new CellTips(table_));
  // Tab leaves the grid for the next control, as in the other windows' grids.
  table_->setTabKeyNavigation(false);
  table_->verticalHeader()->setDefaultSectionSize(20);
  table_->verticalHeader()->setFixedWidth(14);
  table_->horizontalHeader()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(caption_);
  layout->addWidget(table_);
  // Focus given to the grid goes to the table inside it.
  setFocusProxy(table_);
  setFrameShape(QFrame::StyledPanel);

  // A move by the user becomes a move of the view's current record. An invalid current index, as
  // after a cleared selection, is ignored.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) rowChosen(current.row());
          });
  // The view keeps its listeners for its own lifetime; the grid may go first.
  QPointer<DBGrid> self(this);
  view_.addCurrentChangedListener([self] {
    if (self) self->sync();
  });
  // The first sync selects the view's current row as soon as the grid is built.
  sync();
}

void DBGrid::setCaption(const QString& caption) {
  caption_->setText(caption);
}
QString DBGrid::caption() const {
  return caption_->text();
}

// syncing_ stops the re-entry: setCurrentIndex fires currentRowChanged, which reaches rowChosen,
// and a view listener may call back. A closed view or an index outside the model's rows clears the
// selection.
void DBGrid::sync() {
  if (syncing_) return;
  syncing_ = true;
  model_->reload();
  const int row = view_.isOpen() ? view_.recordset().currentIndex() : -1;
  if (row >= 0 && row < model_->rowCount()) {
    const QModelIndex idx = model_->index(row, 0);
    table_->selectionModel()->setCurrentIndex(
        idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(idx);
  } else {
    table_->selectionModel()->clear();
  }
  syncing_ = false;
}

// Nothing happens during a sync, on a closed view, or when the row is already current. If saving
// or moving throws, the message is shown as a sentence and a sync puts the selection back on the
// view's current row.
void DBGrid::rowChosen(int row) {
  if (syncing_ || !view_.isOpen()) return;
  db::Recordset& rs = view_.recordset();
  if (rs.currentIndex() == row) return;
  try {
    // Moving off a row writes its bound edits, as the data control does.
    view_.saveBoundEdits();
    rs.setCurrentIndex(row);
  } catch (const RuntimeError& e) {
    MsgBox(asSentence(e.message()), vbCritical);
    sync();
  }
}

}  // namespace ark::desktop
