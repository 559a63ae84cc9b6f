#include "platform/qt/windows/Emblem.h"

#include <QPainter>
#include <QPixmap>

#include "config/EmblemLayout.h"

namespace pt::qt {

QIcon EmblemIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        const double scale = size / static_cast<double>(kEmblemHeight);
        const double offset = (size - kEmblemWidth * scale) / 2;
        for (const ShapeElement& e : kEmblem) {
            const QRectF area(offset + e.at.left * scale, e.at.top * scale, e.at.width * scale,
                              e.at.height * scale);
            if (e.fill) p.fillRect(area, QColor(e.fill->red, e.fill->green, e.fill->blue));
            if (e.border != Border::None) {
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
