// Paths too long for their place in the main window: drawn with their middle left out, and
// shown whole on hover, in the frame's folder labels and in the grid.
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QToolTip>

#include "editor_fixture.h"

namespace ark::app::test {
namespace {

const QString kLong = "/mnt/servidor/backups/loja-centro/caixa-01/contabilidade/destino-final";
const QString kShort = "/dados/manha";

class LongPaths : public FrmbkpTest {
 protected:
  // The tooltip a pause of the mouse over `at` of `w` shows; empty when none.
  static QString hover(QWidget* widget, const QPoint& at) {
    QHelpEvent e(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &e);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    // Gone before the next pause: a tip fades out a moment after it is hidden.
    QToolTip::hideText();
    waitFor([] { return !QToolTip::isVisible(); });
    return shown;
  }
  // What a plain label with the same look, place and state paints for `text`.
  static QImage plainPainting(const QLabel* like, const QString& text) {
    QLabel plain(like->parentWidget());
    plain.setStyleSheet(like->styleSheet());
    plain.setFont(like->font());
    plain.setTextFormat(Qt::PlainText);
    plain.setAlignment(like->alignment());
    plain.setGeometry(like->geometry());
    plain.setText(text);
    plain.show();
    return plain.grab().toImage();
  }
  // The text a label's painting shows, among what Qt's middle elision makes of `whole` at
  // every width up to the label's; empty when it shows none of them.
  static QString paintedText(QLabel* label, const QString& whole) {
    const QImage painted = label->grab().toImage();
    QString last;
    for (int width = label->width(); width > 0; --width) {
      const QString candidate = label->fontMetrics().elidedText(whole, Qt::ElideMiddle, width);
      if (candidate == last) continue;
      last = candidate;
      if (plainPainting(label, candidate) == painted) return candidate;
    }
    return QString();
  }
};

TEST_F(LongPaths, FolderLabelsCutALongPathInTheMiddleAndShowItWholeOnHover) {
  open({{"08:00:00", "manha", kShort, kLong, false}});
  for (const bool edit : {false, true}) {
    if (edit) w->btaltera->click();
    SCOPED_TRACE(edit ? "edit" : "browse");
    ASSERT_EQ(w->lblorigem->isEnabled(), edit);

    // The long destination: both ends in sight, the whole path a hover away.
    EXPECT_EQ(w->lbldestino->text(), kLong);
    const QString shown = paintedText(w->lbldestino, kLong);
    ASSERT_FALSE(shown.isEmpty()) << "the label paints no middle-cut form of the path";
    EXPECT_NE(shown, kLong);
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("/mnt/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("final")) << shown.toStdString();
    EXPECT_EQ(hover(w->lbldestino, QPoint(10, 10)), kLong);

    // The short source is painted as it is, with nothing to add on hover.
    EXPECT_EQ(w->lblorigem->grab().toImage(), plainPainting(w->lblorigem, kShort));
    EXPECT_EQ(hover(w->lblorigem, QPoint(10, 10)), "");
  }
  // What is stored is the path, not what was painted.
  w->btok->click();
  EXPECT_EQ(sql("select destino from backup"), kLong);
}

TEST_F(LongPaths, TheGridShowsACutCellWholeOnHover) {
  open({{"08:00:00", "manha", kLong, kShort, false}});
  QTableView* table = w->grade->table();
  auto hoverCell = [&](int column) {
    const QRect cell = table->visualRect(w->grade->model()->index(0, column));
    return hover(table->viewport(), cell.center());
  };
  EXPECT_EQ(hoverCell(2), kLong);  // Origem, cut in its column
  EXPECT_EQ(hoverCell(0), "");     // Hora fits
  EXPECT_EQ(hoverCell(3), "");     // Destino fits
}

}  // namespace
}  // namespace ark::app::test
