#pragma once
// Prints a list of rows (each a list of column texts) as banded pages: a page header with a
// frame, a small lamp picture and the title; the column band; one band per row, every odd row
// shaded; a footer with the note on the left and "page of pages" on the right.

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace kv {

struct TListColumn {
    QString Header;
    double Width = 1; // share of the printable width, relative to the other columns
};

struct TListLayout {
    QString Title;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QList<TListColumn> Columns;
};

// "Liste Lichtpunkte": A4 landscape, "Modul", "Typ", "Verbrauch", "Schaltgruppe", "Zeiten",
// "Snd", "Kommentar".
TListLayout LightPointListLayout();
// "Stromverbrauch": A4 portrait, title "Stromverbrauch Module", "Modul", "Stromverbrauch (mA)",
// "Kommentar".
TListLayout ModuleCurrentListLayout();

// Heights of the bands of a page, in points (1/72 inch).
struct TBandHeights {
    double Header = 56;  // frame with the picture and the title, and the gap below it
    double Columns = 20; // the column band
    double Row = 16;     // one row
    double Footer = 24;  // the footer and the gap above it
};

// The rows that fit on one page of the given printable height (points); at least 1.
int RowsPerPage(double aPageHeight, const TBandHeights& aBands = {});

// The first row and the row count of every page. An empty list still has one (empty) page.
struct TPageSlice {
    int First = 0;
    int Count = 0;
};
std::vector<TPageSlice> Paginate(int aRowCount, int aRowsPerPage);

// "%1 von %2" of the footer.
QString PageOfPagesText(int aPage, int aPages);
// "(Liste enthält nur konfigurierte Lichtpunkte)"
QString ListNoteText();

// Whether a row (counted from 0) is shaded: the first, third, ... row of every page.
inline bool RowShaded(int aRowOnPage) { return aRowOnPage % 2 == 0; }

// Draws page aPage (from 0) of aPages into aPage rectangle given in points; the painter's
// coordinates are points. Used by the printer and by tests on an image.
void PaintListPage(QPainter& aPainter, const QRectF& aPageRect, const TListLayout& aLayout,
                   const QList<QStringList>& aRows, const TPageSlice& aSlice, int aPage, int aPages,
                   const TBandHeights& aBands = {});

// Sets the page size (A4) and orientation of aLayout on the device.
void SetListPage(QPagedPaintDevice& aDevice, const TListLayout& aLayout);

// Prints all pages onto the device (printer or PDF writer), using the page layout it has.
// Answers the number of pages printed; 0 when the painter could not start.
int PrintList(QPagedPaintDevice& aDevice, const TListLayout& aLayout, const QList<QStringList>& aRows);

} // namespace kv
