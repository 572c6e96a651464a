// The form controls.
#include "platform/desktop/controls.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>

#include "platform/desktop/fonts.h"

namespace ark::desktop {

// The low byte is red, the next green and the third blue; the top byte is dropped. For example,
// 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor oleColor(quint32 bgr) {
  return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

// This is the reverse packing of oleColor, with alpha dropped and the top byte left zero, so
// oleColor(toOleColor(c)) gives back c's red, green and blue.
quint32 toOleColor(const QColor& c) {
  return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// --- MaskEdBox ---------------------------------------------------------------------------

MaskEdBox::MaskEdBox(QWidget* parent) : QLineEdit(parent) {
  // Each 9 takes one digit, the colons are fixed, and "_" fills every empty digit place, so an
  // empty box displays "__:__:__".
  setInputMask(QStringLiteral("99:99:99;_"));
}

namespace {
// "hh:mm:ss" with any of its digits left as the prompt.
bool inMaskShape(const QString& t) {
  // The text must be exactly 8 characters, with colons at 2 and 5 and a digit or "_" everywhere
  // else. "22:_0:00" passes; "2:00:00" fails on its length.
  if (t.size() != 8) return false;
  for (int i = 0; i < 8; ++i) {
    const QChar c = t.at(i);
    const bool ok = (i == 2 || i == 5) ? c == QLatin1Char(':')
                                       : (c == QLatin1Char('_') || (c >= '0' && c <= '9'));
    if (!ok) return false;
  }
  return true;
}
}  // namespace

// Both "" and the all-prompt text clear the box. Any other text goes first through
// QLineEdit::setText, which keeps what the mask accepts.
void MaskEdBox::setText(const QString& t) {
  if (t.isEmpty() || t == kEmpty) {
    clear();
  } else {
    QLineEdit::setText(t);
    // The mask closes up a prompt followed by a digit ("22:_0" would become "22:0_"):
    // put the digits back one by one at their places.
    if (inMaskShape(t) && displayText() != t) {
      {
        const QSignalBlocker quiet(this);
        clear();
        for (int i = 0; i < t.size(); ++i) {
          if (!t.at(i).isDigit()) continue;
          setCursorPosition(i);
          insert(QString(t.at(i)));
        }
      }
      // One textChanged stands in for all those the blocker swallowed. It carries the base text
      // with its prompts dropped, not this class's text().
      emit textChanged(QLineEdit::text());
    }
  }
  setModified(false);  // the code's text, not the user's
  // Left past the last digit, the caret would take no typing.
  setCursorPosition(0);
}

// The base handler runs first, and only focus from the keyboard or the code then moves the caret
// to the first digit.
void MaskEdBox::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
      setCursorPosition(0);
      break;
    default:  // a click places the caret itself; a window coming back keeps it
      break;
  }
}

// --- ProgressBar -------------------------------------------------------------------------

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(10);
  setFont(QFont(QStringLiteral("Consolas"), 10));
}

// An equal value returns at once. Otherwise a repaint is asked for only when the filled width or
// the whole percentage changes.
void ProgressBar::setValue(int v) {
  if (v == value_) return;
  // Walks move the bar once a row: most moves change nothing that is painted.
  const auto before = shown();
  value_ = v;
  if (shown() != before) update();
}

void ProgressBar::setMax(int m) {
  if (m == max_) return;
  max_ = m;
  update();
}

void ProgressBar::setFillColor(quint32 bgr) {
  fill_ = oleColor(bgr);
  update();
}

void ProgressBar::setBackColor(quint32 bgr) {
  back_ = oleColor(bgr);
  update();
}

void ProgressBar::setForeColor(quint32 bgr) {
  fore_ = oleColor(bgr);
  update();
}

// The width is rounded to the nearest pixel and the percentage is truncated. With width 200, value
// 1 and max 3, f is 0.333…, giving 67 pixels and 33%.
std::pair<int, int> ProgressBar::shown() const {
  const double f = fraction();
  return {int(width() * f + 0.5), int(f * 100)};
}

double ProgressBar::fraction() const {
  // A max of zero or less, or a value of zero or less, draws empty. A value at or past max draws
  // full: value 150 with max 100 shows 100%, while Value() still returns 150.
  if (max_ <= 0 || value_ <= 0) return 0;
  if (value_ >= max_) return 1;
  return double(value_) / double(max_);
}

// The background goes down first, then the fill from the left. The percentage is centred over
// both, and the outline is drawn in a darker background tone, pulled in one pixel on the right and
// bottom so it stays inside the widget.
void ProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, back_);
  const auto [filledWidth, percent] = shown();
  QRect filled = r;
  filled.setWidth(filledWidth);
  p.fillRect(filled, fill_);
  p.setPen(fore_);
  p.setFont(font());
  p.drawText(r, Qt::AlignCenter, QStringLiteral("%1%").arg(percent));
  p.setPen(back_.darker(140));
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

// --- ImageControl --------------------------------------------------------------------------

ImageControl::ImageControl(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
}

// The click is emitted only for a left-button release inside the control while enabled, so
// pressing and then dragging off does not click. The base handler still runs.
void ImageControl::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && isEnabled() && rect().contains(e->position().toPoint()))
    emit Click();
  QLabel::mouseReleaseEvent(e);
}

// --- ElidedLabel ---------------------------------------------------------------------------

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

// This follows QLabel's own placing: the contents rect less the margin, then the indent on the
// aligned side. When the indent is unset and the label is framed, an "x" 8 pixels wide with margin
// 0 gives a 4-pixel indent.
QRect ElidedLabel::textRect() const {
  QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  // A framed label without an indent of its own keeps half an "x" from its frame.
  int indent = this->indent();
  if (indent < 0 && frameWidth())
    indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
  if (indent > 0) {
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    if (align & Qt::AlignLeft) r.setLeft(r.left() + indent);
    if (align & Qt::AlignRight) r.setRight(r.right() - indent);
  }
  return r;
}

// The middle is cut out to fit the text rect's width, and the result equals text() whenever the
// whole text fits.
QString ElidedLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, textRect().width());
}

// An elided label shows its whole text in place of its own tooltip. With no tip to show, any tip
// is hidden and the event ignored. It returns true either way, so QLabel shows none of its own.
bool ElidedLabel::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    const QString tip = elided() ? text() : toolTip();
    if (tip.isEmpty()) {
      QToolTip::hideText();
      e->ignore();
    } else {
      QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tip, this);
    }
    return true;
  }
  return QLabel::event(e);
}

// A text that fits is painted by QLabel. An elided one is drawn here in the same rect, with the
// same alignment and the layout direction forced.
void ElidedLabel::paintEvent(QPaintEvent* e) {
  const QString shown = shownText();
  if (shown == text()) {
    QLabel::paintEvent(e);
    return;
  }
  QPainter p(this);
  drawFrame(&p);
  const int flags =
      QStyle::visualAlignment(layoutDirection(), alignment()) |
      (layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
  style()->drawItemText(&p, textRect(), flags, palette(), isEnabled(), shown, foregroundRole());
}

// --- Typing limit ------------------------------------------------------------------------------

namespace {
// The dynamic property under which limitTyping keeps the limit, so that showWhole can put it back
// after a longer text.
const char* const kTypingLimit = "arkTypingLimit";
}

// The maximum length never drops below the current text's length. With length 10 and a
// 14-character text, it stays at 14.
void limitTyping(QLineEdit* edit, int length) {
  edit->setProperty(kTypingLimit, length);
  edit->setMaxLength(qMax(length, int(edit->text().size())));
}

// QLineEdit cuts a text to its maximum length, so the maximum is raised first. With limit 10, a
// 14-character text leaves it at 14, and a later 6-character text brings it back to 10. Without a
// stored limit, it only grows.
void showWhole(QLineEdit* edit, const QString& text) {
  const QVariant limit = edit->property(kTypingLimit);
  const int whole = int(text.size());
  if (whole > edit->maxLength()) edit->setMaxLength(whole);
  edit->setText(text);
  // Typing may then fill the box up to its limit, or keep a longer text at its length.
  if (limit.isValid()) {
    const int typing = qMax(limit.toInt(), whole);
    if (typing != edit->maxLength()) edit->setMaxLength(typing);
  }
}

// --- PictureButton ---------------------------------------------------------------------------

PictureButton::PictureButton(const QString& caption, const QString& toolTip, const QPixmap& picture,
                             QWidget* parent)
    : QPushButton(caption, parent) {
  setToolTip(toolTip);
  setPicture(picture);
}

// The icon takes the pixmap's device-independent size, so a high-density pixmap is not drawn
// enlarged. A null pixmap leaves the icon size as it was.
void PictureButton::setPicture(const QPixmap& p) {
  setIcon(QIcon(p));
  if (!p.isNull()) setIconSize(p.deviceIndependentSize().toSize());
}

// --- Shape -----------------------------------------------------------------------------------

Shape::Shape(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  // Mouse events pass through to the widgets beneath, so a shape drawn behind controls never takes
  // their clicks.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setFillColor(const QColor& c) {
  fill_ = c;
  update();
}

void Shape::setBorderColor(const QColor& c) {
  border_ = c;
  update();
}

// The rect is inset half a pixel so the 1-pixel antialiased pen falls on pixel centres rather than
// blurring over two. The corner radius is a sixth of the shorter side: a 60×30 shape gets a radius
// of 5.
void Shape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(border_, 1));
  p.setBrush(fill_);
  if (kind_ == RoundedRectangle) {
    const qreal radius = qMin(r.width(), r.height()) / 6.0;
    p.drawRoundedRect(r, radius, radius);
  } else {
    p.drawRect(r);
  }
}

}  // namespace ark::desktop

namespace ark::desktop {

// Plain text makes any "<" or "&" in a caption show as typed. The label is owned by parent.
QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, qreal pointSize,
                  bool bold, Qt::Alignment align) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(geometry);
  l->setFont(tahoma(pointSize, bold));
  l->setAlignment(align);
  l->setTextFormat(Qt::PlainText);
  return l;
}

}  // namespace ark::desktop
