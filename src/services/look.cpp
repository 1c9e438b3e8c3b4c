#include "services/look.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>

namespace qv {

QFont SansSerifFont(int pointSize, bool bold)
{
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Microsoft Sans Serif"),
                                    QStringLiteral("Liberation Sans"),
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
    auto *button = new QPushButton(caption, parent);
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
