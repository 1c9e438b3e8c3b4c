#include "services/look.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace qv {

namespace {

// A push button whose caption wraps onto further lines when it is wider than
// the button, as on the knowledge base editor's tall "Read From Text File".
// A graphical button has its face filled flat with its back colour: the style
// draws the frame and the focus mark, but its own face is a gradient much
// lighter than the back colour. Held down, the face shows a shadow along its
// top and left edges and the caption moves down and right by one pixel.
class CaptionButton : public QPushButton {
public:
    CaptionButton(const QString &caption, QWidget *parent, ButtonStyle style)
        : QPushButton(caption, parent), m_style(style)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        QRect captionArea = rect();
        if (m_style == ButtonStyle::Graphical) {
            painter.drawControl(QStyle::CE_PushButtonBevel, option);
            // Inside the style's outline and its inner line.
            const QRect face = rect().adjusted(2, 2, -2, -2);
            painter.fillRect(face, palette().color(QPalette::Button));
            if (isDown()) {
                const QColor shadow = palette().color(QPalette::Button).darker(140);
                painter.fillRect(face.left(), face.top(), face.width(), 2, shadow);
                painter.fillRect(face.left(), face.top(), 2, face.height(), shadow);
                captionArea.translate(1, 1);
            }
            if (option.state.testFlag(QStyle::State_HasFocus)) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(option);
                focus.rect =
                    style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
                // Only the mark's frame: the face keeps its colour.
                const QRegion frame =
                    QRegion(focus.rect).subtracted(focus.rect.adjusted(1, 1, -1, -1));
                painter.setClipRegion(frame);
                painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
                painter.setClipping(false);
            }
        } else {
            painter.drawControl(QStyle::CE_PushButton, option);
        }
        const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) / 2;
        painter.drawItemText(captionArea.adjusted(margin, 0, -margin, 0),
                             Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), caption,
                             QPalette::ButtonText);
    }

private:
    ButtonStyle m_style;
};

}  // namespace

QFont SansSerifFont(int pointSize, bool bold)
{
    static const bool substituted = [] {
        QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif"),
            {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
             QStringLiteral("Nimbus Sans"), QStringLiteral("Arial"),
             QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("MS Sans Serif"), pointSize, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void ApplyCommonLook()
{
    // Fusion paints button faces and fields in the colours that the palette
    // gives, on every platform.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(SansSerifFont());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvane.ico")));
}

void SetBackColour(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Window, colour);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

QPushButton *MakeButton(QWidget *parent, const QString &objectName, const QString &caption,
                        const QRect &geometry, ButtonStyle style)
{
    auto *button = new CaptionButton(caption, parent, style);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    if (style == ButtonStyle::Graphical) SetBackColour(button, ButtonPink);
    return button;
}

QLabel *MakeLabel(QWidget *parent, const QString &objectName, const QString &caption,
                  const QRect &geometry, const QColor &colour, const QFont &font)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setFocusPolicy(Qt::NoFocus);
    SetBackColour(label, colour);
    return label;
}

}  // namespace qv
