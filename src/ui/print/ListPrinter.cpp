/*
 * Lays out and paints tabular lists on A4 pages, measured in points. A TListLayout gives the
 * title, the orientation and each column's width share. PrintList takes the device's paint
 * rectangle, lets RowsPerPage and Paginate split the rows into page slices, and scales the painter
 * from points to device pixels. It then has PaintListPage draw each page: a framed header with a
 * lamp picture and the title, the column headings, the rows and a footer with a note and the page
 * count.
 */
#include "ui/print/ListPrinter.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("kv::TListPrinter", text); }

const QColor kShade(225, 225, 225);
const QColor kFrame(60, 60, 60);

QFont Font(double aSize, bool aBold = false)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    // PrintList scales the painter so that one unit is a point, so a pixel size of 18 gives
    // 18-point text. Fractions are cut off, so 9.5 becomes 9.
    f.setPixelSize(static_cast<int>(aSize)); // painter units are points
    f.setBold(aBold);
    return f;
}

// A small lamp: a glowing bulb on a post, drawn into aBox.
void PaintLamp(QPainter& p, const QRectF& aBox)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Everything scales with s, the box's shorter side. In a 40 x 40 box the bulb's radius is 8
    // and its centre lies 14 below the top. The eight rays, 45 degrees apart, run from 10.4 to
    // 14.4 from the centre.
    const double s = std::min(aBox.width(), aBox.height());
    const QPointF c(aBox.center().x(), aBox.top() + s * 0.35);
    const double r = s * 0.2;
    p.setPen(QPen(QColor(200, 150, 0), s * 0.04));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(c.x() + std::cos(a) * r * 1.3, c.y() + std::sin(a) * r * 1.3),
                   QPointF(c.x() + std::cos(a) * r * 1.8, c.y() + std::sin(a) * r * 1.8));
    }
    p.setPen(QPen(kFrame, s * 0.03));
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(c, r, r);
    p.setBrush(kFrame);
    p.drawRect(QRectF(c.x() - s * 0.04, c.y() + r, s * 0.08, aBox.bottom() - (c.y() + r)));
    p.restore();
}

// The column edges: the shares spread over the width.
std::vector<double> ColumnEdges(const TListLayout& aLayout, double aWidth)
{
    // Negative shares count as zero. When all shares are zero, every edge is 0.
    double total = 0;
    for (const TListColumn& c : aLayout.Columns)
        total += std::max(c.Width, 0.0);
    std::vector<double> edges{0};
    for (const TListColumn& c : aLayout.Columns)
        edges.push_back(edges.back() + (total > 0 ? aWidth * std::max(c.Width, 0.0) / total : 0));
    return edges;
}

void PaintCells(QPainter& p, const std::vector<double>& aEdges, double aTop, double aHeight, const QStringList& aTexts)
{
    const QFontMetricsF fm(p.font());
    constexpr double kPad = 3;
    // Stops when either the columns or the texts run out. Missing texts leave cells empty, and
    // extra texts are not drawn.
    for (std::size_t i = 0; i + 1 < aEdges.size() && i < static_cast<std::size_t>(aTexts.size()); ++i) {
        const QRectF cell(aEdges[i] + kPad, aTop, aEdges[i + 1] - aEdges[i] - 2 * kPad, aHeight);
        // Text wider than the cell, which is the column minus 3 points of padding on each side, is
        // cut with an ellipsis at the right.
        const QString text = fm.elidedText(aTexts[static_cast<qsizetype>(i)], Qt::ElideRight, cell.width());
        p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
}

} // namespace

TListLayout LightPointListLayout()
{
    return {Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Liste Lichtpunkte")),
            QPageLayout::Landscape,
            {{Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Modul")), 9},
             {Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Typ")), 18},
             {Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Verbrauch")), 11},
             {Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Schaltgruppe")), 16},
             {Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Zeiten")), 20},
             {Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Snd")), 4},
             {Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Kommentar")), 22}}};
}

TListLayout ModuleCurrentListLayout()
{
    return {Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Stromverbrauch Module")),
            QPageLayout::Portrait,
            {{Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Modul")), 15}, {Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Stromverbrauch (mA)")), 30}, {Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "Kommentar")), 55}}};
}

int RowsPerPage(double aPageHeight, const TBandHeights& aBands)
{
    const double space = aPageHeight - aBands.Header - aBands.Columns - aBands.Footer;
    // The negated tests also catch NaN. A zero row height, or a page too small for the bands,
    // still yields one row per page.
    if (!(aBands.Row > 0) || !(space > 0))
        return 1;
    // For example, a height of 540 with bands of 60, 20 and 20 leaves 440; rows of 14 then give
    // floor(31.4) = 31.
    return std::max(1, static_cast<int>(std::floor(space / aBands.Row)));
}

std::vector<TPageSlice> Paginate(int aRowCount, int aRowsPerPage)
{
    const int perPage = std::max(1, aRowsPerPage);
    std::vector<TPageSlice> pages;
    // For example, 70 rows at 31 per page give the slices {0,31}, {31,31} and {62,8}.
    for (int first = 0; first < aRowCount; first += perPage)
        pages.push_back({first, std::min(perPage, aRowCount - first)});
    // With no rows one empty slice remains, so an empty list still prints a page with its header,
    // headings and footer.
    if (pages.empty())
        pages.push_back({0, 0});
    return pages;
}

QString PageOfPagesText(int aPage, int aPages) { return Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "%1 von %2")).arg(aPage).arg(aPages); }

QString ListNoteText() { return Tr(QT_TRANSLATE_NOOP("kv::TListPrinter", "(Liste enthält nur konfigurierte Lichtpunkte)")); }

void PaintListPage(QPainter& p, const QRectF& aPageRect, const TListLayout& aLayout, const QList<QStringList>& aRows,
                   const TPageSlice& aSlice, int aPage, int aPages, const TBandHeights& aBands)
{
    p.save();
    p.translate(aPageRect.topLeft());
    const double w = aPageRect.width();
    const double h = aPageRect.height();
    const std::vector<double> edges = ColumnEdges(aLayout, w);

    // Page header: a frame with the picture and the title.
    const QRectF frame(0, 0, w, aBands.Header - 12);
    p.setPen(QPen(kFrame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    // The lamp is a square 8 smaller than the frame's height, set 4 below its top. The title
    // starts 16 to the right of it.
    const double pic = frame.height() - 8;
    PaintLamp(p, QRectF(6, 4, pic, pic));
    p.setPen(Qt::black);
    p.setFont(Font(18, true));
    p.drawText(frame.adjusted(pic + 16, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, aLayout.Title);

    // Column band.
    double y = aBands.Header;
    p.setFont(Font(10, true));
    QStringList headers;
    for (const TListColumn& c : aLayout.Columns)
        headers.append(c.Header);
    PaintCells(p, edges, y, aBands.Columns, headers);
    p.setPen(QPen(kFrame, 1));
    p.drawLine(QPointF(0, y + aBands.Columns), QPointF(w, y + aBands.Columns));
    y += aBands.Columns;

    // One band per row.
    p.setFont(Font(9));
    for (int i = 0; i < aSlice.Count; ++i) {
        const int row = aSlice.First + i;
        if (row < 0 || row >= aRows.size())
            break;
        const QRectF band(0, y, w, aBands.Row);
        // RowShaded gets the index within the page, so the shading pattern starts afresh on every
        // page.
        if (RowShaded(i))
            p.fillRect(band, kShade);
        p.setPen(Qt::black);
        PaintCells(p, edges, y, aBands.Row, aRows[row]);
        y += aBands.Row;
    }

    // Footer.
    const double fy = h - aBands.Footer + 6;
    p.setPen(QPen(kFrame, 0.5));
    p.drawLine(QPointF(0, fy), QPointF(w, fy));
    p.setPen(Qt::black);
    p.setFont(Font(8));
    const QRectF foot(0, fy, w, aBands.Footer - 6);
    p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ListNoteText());
    // Pages count from 0 here, so the first of three pages reads "1 von 3".
    p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, PageOfPagesText(aPage + 1, aPages));
    p.restore();
}

void SetListPage(QPagedPaintDevice& aDevice, const TListLayout& aLayout)
{
    aDevice.setPageSize(QPageSize(QPageSize::A4));
    aDevice.setPageOrientation(aLayout.Orientation);
}

int PrintList(QPagedPaintDevice& aDevice, const TListLayout& aLayout, const QList<QStringList>& aRows)
{
    const QRectF paint = aDevice.pageLayout().paintRectPoints().toRectF();
    // Only the height decides the rows per page; ColumnEdges spreads the width over the columns
    // later.
    const std::vector<TPageSlice> pages = Paginate(static_cast<int>(aRows.size()), RowsPerPage(paint.height()));
    QPainter p;
    if (!p.begin(&aDevice))
        return 0;
    // Draw in points: the device's resolution scales them.
    p.scale(aDevice.logicalDpiX() / 72.0, aDevice.logicalDpiY() / 72.0);
    const int count = static_cast<int>(pages.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            aDevice.newPage();
        PaintListPage(p, QRectF(0, 0, paint.width(), paint.height()), aLayout, aRows, pages[static_cast<std::size_t>(i)],
                      i, count);
    }
    p.end();
    // Paginate never returns an empty list, so the count is at least 1 once begin succeeded. A 0
    // therefore means the device could not be painted.
    return count;
}

} // namespace kv
