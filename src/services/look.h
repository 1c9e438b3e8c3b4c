#pragma once

// The look that all windows share: colours, the default font, twips, buttons.

#include <QColor>
#include <QFont>
#include <QRect>

class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace qv {

inline const QColor ButtonPink{255, 192, 255};
inline const QColor FieldPink{255, 227, 249};
inline const QColor LabelBlue{192, 192, 255};

// Positions and sizes are designed in twips: 15 twips make one pixel.
constexpr int TwipsToPixels(int twips) { return twips / 15; }
constexpr QRect Twips(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

// "MS Sans Serif" at the given size, or the nearest small sans-serif face.
QFont SansSerifFont(int pointSize = 8, bool bold = false);

// Sets the application style, font and icon once at start-up.
void ApplyCommonLook();

// Paints a control's background in `colour`.
void SetBackColour(QWidget *control, const QColor &colour);

// A push button placed at `geometry` in pixels. Graphical buttons have their
// face filled with ButtonPink; standard ones keep the system's colours.
enum class ButtonStyle { Graphical, Standard };
QPushButton *MakeButton(QWidget *parent, const QString &objectName, const QString &caption,
                        const QRect &geometry, ButtonStyle style);

// A label with an opaque background in `colour`.
QLabel *MakeLabel(QWidget *parent, const QString &objectName, const QString &caption,
                  const QRect &geometry, const QColor &colour, const QFont &font);

}  // namespace qv
