/*
 * Draws the program's pictures in code, each on a grid of 32 by 32 units. paint picks the drawing
 * for a picture and builds it from small helpers for arrows, a database cylinder, a person and a
 * sheet with a folded corner. WyrPicture renders the drawing once into a transparent 32-pixel
 * pixmap for an icon. WyrPictureImage scales the painter so the same drawing fills an image of any
 * size.
 */
#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {
constexpr int Size = 32;

QPixmap canvas()
{
    QPixmap p(Size, Size);
    // A new pixmap's content is undefined, so it is filled transparent to keep everything outside
    // the shapes see-through.
    p.fill(Qt::transparent);
    return p;
}

// The two arrows are mirror images about x 16. The right one's tip is at x 27 and the left one's
// at x 5; both shafts run between y 12 and y 20.
void arrow(QPainter& g, bool right)
{
    QPolygonF shape;
    if (right)
        shape << QPointF(6, 12) << QPointF(16, 12) << QPointF(16, 5) << QPointF(27, 16)
              << QPointF(16, 27) << QPointF(16, 20) << QPointF(6, 20);
    else
        shape << QPointF(26, 12) << QPointF(16, 12) << QPointF(16, 5) << QPointF(5, 16)
              << QPointF(16, 27) << QPointF(16, 20) << QPointF(26, 20);
    g.setPen(QPen(QColor(0, 60, 0), 1.5));
    g.setBrush(QColor(40, 160, 60));
    g.drawPolygon(shape);
}

void database(QPainter& g)
{
    g.setPen(QPen(QColor(40, 40, 90), 1.5));
    g.setBrush(QColor(120, 150, 220));
    // The body is drawn first and the bottom and top ellipses over it, so each ellipse covers one
    // straight edge of the body.
    g.drawRect(QRectF(7, 9, 18, 16));
    g.drawEllipse(QRectF(7, 21, 18, 7));
    g.drawEllipse(QRectF(7, 5, 18, 7));
    g.setPen(QPen(QColor(40, 40, 90), 1));
    // Qt measures arcs in sixteenths of a degree. A start of 180·16 (the left side) and a span of
    // 180·16 counterclockwise draw the lower half of each ellipse, giving the bands across the
    // body.
    g.drawArc(QRectF(7, 11, 18, 7), 180 * 16, 180 * 16);
    g.drawArc(QRectF(7, 16, 18, 7), 180 * 16, 180 * 16);
}

// The head is a circle from x+4 to x+13, and the body is an arch from x to x+17 closed along y 28,
// so x moves the whole figure.
void person(QPainter& g, qreal x, const QColor& c)
{
    g.setPen(QPen(c.darker(180), 1.2));
    g.setBrush(c);
    g.drawEllipse(QRectF(x + 4, 5, 9, 9));
    QPainterPath body;
    body.moveTo(x, 28);
    body.cubicTo(x, 15, x + 17, 15, x + 17, 28);
    body.closeSubpath();
    g.drawPath(body);
}

void page(QPainter& g, const QColor& fold)
{
    g.setPen(QPen(QColor(70, 70, 70), 1.2));
    g.setBrush(Qt::white);
    QPolygonF sheet;
    // The sheet's top right corner is cut from (20,3) to (26,9), and the fold triangle filled in
    // the given colour fills that cut.
    sheet << QPointF(7, 3) << QPointF(20, 3) << QPointF(26, 9) << QPointF(26, 29) << QPointF(7, 29);
    g.drawPolygon(sheet);
    g.setBrush(fold);
    g.drawPolygon(QPolygonF() << QPointF(20, 3) << QPointF(20, 9) << QPointF(26, 9));
}

void paint(QPainter& g, TWyrPicture picture)
{
    g.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case TWyrPicture::WindowIcon:
        page(g, QColor(250, 220, 90));
        // Lines rather than text: drawing a letter would load the font database at start.
        g.setPen(QPen(QColor(30, 60, 160), 2));
        g.drawPolyline(QPolygonF() << QPointF(9, 12) << QPointF(12, 25) << QPointF(16.5, 15)
                                   << QPointF(21, 25) << QPointF(24, 12));
        break;
    case TWyrPicture::Back:
        arrow(g, false);
        break;
    case TWyrPicture::Next:
        arrow(g, true);
        break;
    case TWyrPicture::Database:
        database(g);
        break;
    case TWyrPicture::CoAuthors:
        // The right figure is drawn first so that the left one overlaps it.
        person(g, 13, QColor(120, 170, 230));
        person(g, 2, QColor(240, 190, 90));
        break;
    case TWyrPicture::PickFile:
        page(g, QColor(200, 200, 200));
        g.setPen(QPen(QColor(30, 60, 160), 2.5));
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(QRectF(10, 11, 9, 9));
        g.drawLine(QPointF(18, 19), QPointF(24, 26));
        break;
    case TWyrPicture::Html:
        page(g, QColor(180, 220, 255));
        g.setPen(QPen(QColor(200, 60, 30), 2));
        g.drawPolyline(QPolygonF() << QPointF(14, 13) << QPointF(10, 18) << QPointF(14, 23));
        g.drawPolyline(QPolygonF() << QPointF(19, 13) << QPointF(23, 18) << QPointF(19, 23));
        break;
    case TWyrPicture::Browser:
        g.setPen(QPen(QColor(20, 70, 140), 1.5));
        g.setBrush(QColor(150, 200, 250));
        g.drawEllipse(QRectF(4, 4, 24, 24));
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(QRectF(10, 4, 12, 24));
        g.drawLine(QPointF(4, 16), QPointF(28, 16));
        g.drawLine(QPointF(16, 4), QPointF(16, 28));
        break;
    case TWyrPicture::Save:
        g.setPen(QPen(QColor(30, 30, 60), 1.2));
        g.setBrush(QColor(60, 80, 160));
        g.drawRect(QRectF(5, 5, 22, 22));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(9, 5, 14, 9));
        g.setBrush(QColor(190, 190, 190));
        g.drawRect(QRectF(10, 18, 12, 9));
        break;
    case TWyrPicture::Clear:
        page(g, QColor(230, 230, 230));
        g.setPen(QPen(QColor(200, 30, 30), 3));
        g.drawLine(QPointF(10, 12), QPointF(23, 25));
        g.drawLine(QPointF(23, 12), QPointF(10, 25));
        break;
    case TWyrPicture::Thanks: {
        QPainterPath heart;
        heart.moveTo(16, 28);
        heart.cubicTo(2, 18, 3, 6, 10, 6);
        heart.cubicTo(13, 6, 15, 8, 16, 11);
        heart.cubicTo(17, 8, 19, 6, 22, 6);
        heart.cubicTo(29, 6, 30, 18, 16, 28);
        g.setPen(QPen(QColor(140, 0, 0), 1.2));
        g.setBrush(QColor(220, 30, 40));
        g.drawPath(heart);
        break;
    }
    }
}

QPixmap draw(TWyrPicture picture)
{
    QPixmap p = canvas();
    QPainter g(&p);
    paint(g, picture);
    return p;
}
} // namespace

QIcon WyrPicture(TWyrPicture picture)
{
    return QIcon(draw(picture));
}

QImage WyrPictureImage(TWyrPicture picture, int size)
{
    // The image is premultiplied ARGB and filled transparent, so only the drawing itself is
    // opaque.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter g(&image);
    // A size of 64 gives scale 2, so the 32-unit drawing fills the image; the antialiasing that
    // paint turns on smooths the scaled edges.
    const qreal scale = static_cast<qreal>(size) / Size;
    g.scale(scale, scale);
    paint(g, picture);
    return image;
}
