#include "Emblem.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "Twips.h"

namespace pt::qt {

namespace {

struct Rectangle {
    int element;
    int left, top, width, height;  // twips, from the emblem's top-left corner
    QColor fill;
    bool border;
};

const Rectangle kRectangles[] = {
    {3, 0, 0, 975, 1095, Qt::white, true},
    {6, 120, 120, 495, 615, QColor(192, 64, 0), false},
    {5, 240, 240, 495, 615, QColor(192, 0, 0), false},
    {4, 360, 360, 495, 615, QColor(0, 128, 0), false},
};

// A decorative rectangle: filled, with a one-pixel black border or none.
class Shape : public QWidget {
public:
    Shape(QWidget* parent, QColor fill, bool border)
        : QWidget(parent), fill_(fill), border_(border) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), fill_);
        if (border_) {
            p.setPen(Qt::black);
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    QColor fill_;
    bool border_;
};

}  // namespace

void AddEmblem(QWidget* parent, int left, int top, double dpi) {
    for (const Rectangle& r : kRectangles) {
        auto* shape = new Shape(parent, r.fill, r.border);
        shape->setObjectName(QStringLiteral("Shape1_%1").arg(r.element));
        shape->setGeometry(TwipsRect(left + r.left, top + r.top, r.width, r.height, dpi));
    }
}

QIcon EmblemIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        const double scale = size / 1095.0;
        const double offset = (size - 975 * scale) / 2;
        for (const Rectangle& r : kRectangles) {
            const QRectF area(offset + r.left * scale, r.top * scale, r.width * scale,
                              r.height * scale);
            p.fillRect(area, r.fill);
            if (r.border) {
                p.setPen(Qt::black);
                p.drawRect(area.adjusted(0, 0, -1, -1));
            }
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace pt::qt
