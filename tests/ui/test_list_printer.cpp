// The printed lists' pages: how many rows fit, how the rows are cut into pages, what the footer
// says, the shading of the row bands, and a real PDF with the right number of pages.

#include "support/QtApp.h"
#include "ui/print/ListPreview.h"
#include "ui/print/ListPrinter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextItem>
#include <QToolBar>

namespace kv {
namespace {

// The comma expression calls test::WidgetsApp() while this file's statics are initialized, so the
// widgets application exists before any test makes a painter, a printer or a preview; the stored
// true only gives the call a place to run.
const bool kWidgetsApp = (test::WidgetsApp(), true);

// Each row has three columns, with its 1-based number first. For example, Rows(2) gives {"1",
// "Hauslicht", "LED normal"} and {"2", "Hauslicht", "LED normal"}. The number column lets the page
// test tell which rows landed on which page.
QList<QStringList> Rows(int count)
{
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows.append({QString::number(i + 1), QStringLiteral("Hauslicht"), QStringLiteral("LED normal")});
    return rows;
}

// The pages of a PDF file: its page objects ("/Type /Page", not "/Pages").
int PdfPages(const QString& file)
{
    QFile f(file);
    // An unreadable file gives -1, which never equals an expected page count, so the test fails
    // instead of passing on zero.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps every byte to one character, so binary streams in the PDF cannot break the text
    // search.
    const QString text = QString::fromLatin1(f.readAll());
    // The lookahead rejects a following "s" or word character. "/Type /Page /Parent" counts once,
    // while the page tree's "/Type /Pages" and longer names such as "/PageLabel" do not count.
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

// A paint device that keeps the texts drawn on it.
class TTextRecorder : public QPaintDevice {
public:
    // The strings arrive in the order the painter hands text items to the engine, one entry per
    // item.
    QStringList Texts;

    // The override is const but must return a writable engine, which is why engine_ is declared
    // mutable.
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // QPainter reads these metrics when it begins on the device. 842 x 595 at 72 dpi is an A4
    // landscape page measured in points.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 842;
        case PdmHeight: return 595;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 72;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        // Any metric not listed reports 0.
        default: return 0;
        }
    }

private:
    // Claiming AllFeatures keeps QPainter from emulating anything, so text reaches drawTextItem as
    // text items. Shapes and pixmaps are accepted and dropped, so only the strings are kept.
    class TEngine : public QPaintEngine {
    public:
        explicit TEngine(TTextRecorder& d) : QPaintEngine(AllFeatures), device_(d) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { device_.Texts.append(item.text()); }
        Type type() const override { return User; }

    private:
        TTextRecorder& device_;
    };
    // The engine holds a reference back to this recorder so drawTextItem can append to its Texts.
    mutable TEngine engine_{*this};
};

TEST(ListPrinter, RowsPerPageFromThePageHeight)
{
    const TBandHeights b;
    const double fixed = b.Header + b.Columns + b.Footer;
    struct Case {
        double Height;
        int Rows;
    };
    // Exactly ten rows fit at fixed + 10 rows. Taking 0.1 away leaves room for only nine, so a
    // partial row never counts. With no room for any row (fixed alone, or 0), the result is still
    // 1, so a page always carries a row.
    const Case cases[] = {{fixed + 10 * b.Row, 10}, {fixed + 10 * b.Row - 0.1, 9}, {fixed + b.Row, 1}, {fixed, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Height);
        EXPECT_EQ(RowsPerPage(c.Height, b), c.Rows);
    }
}

TEST(ListPrinter, PaginateCutsTheRowsIntoPages)
{
    struct Case {
        int Rows, PerPage;
        std::vector<std::pair<int, int>> Pages;
    };
    // Zero rows still give one empty slice {0, 0}, so an empty list prints one page. For 25 rows
    // at 10 per page the slices start at 0, 10 and 20, with counts 10, 10 and 5.
    const Case cases[] = {{0, 10, {{0, 0}}}, {10, 10, {{0, 10}}}, {11, 10, {{0, 10}, {10, 1}}}, {25, 10, {{0, 10}, {10, 10}, {20, 5}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Rows << " rows, " << c.PerPage << " per page");
        std::vector<std::pair<int, int>> got;
        for (const TPageSlice& s : Paginate(c.Rows, c.PerPage))
            got.emplace_back(s.First, s.Count);
        EXPECT_EQ(got, c.Pages);
    }
}

TEST(ListPrinter, PageTextsAndShadedRows)
{
    const TListLayout layout = ModuleCurrentListLayout();
    const QList<QStringList> rows = Rows(13);
    const TBandHeights bands;
    const int perPage = 10;
    // The height leaves room for exactly ten rows, so 13 rows split into slices {0, 10} and {10,
    // 3}.
    const double height = bands.Header + bands.Columns + bands.Footer + perPage * bands.Row;
    const std::vector<TPageSlice> pages = Paginate(static_cast<int>(rows.size()), RowsPerPage(height, bands));
    ASSERT_EQ(pages.size(), 2u);

    // The last page says "2 von 2", with the note on every page.
    TTextRecorder recorder;
    {
        QPainter p(&recorder);
        // The page index is zero-based: index 1 of a count of 2 is the page whose footer the test
        // expects to read "2 von 2".
        PaintListPage(p, QRectF(0, 0, 500, height), layout, rows, pages[1], 1, 2, bands);
    }
    EXPECT_TRUE(recorder.Texts.contains(QStringLiteral("2 von 2"))) << recorder.Texts.join('|').toStdString();
    EXPECT_TRUE(recorder.Texts.contains(QStringLiteral("(Liste enthält nur konfigurierte Lichtpunkte)")));
    EXPECT_TRUE(recorder.Texts.contains(QStringLiteral("Stromverbrauch Module")));
    // pages[1] holds rows 11 to 13, so "13" is drawn on it. Row 10 ends the first slice, so "10"
    // must not appear here.
    EXPECT_TRUE(recorder.Texts.contains(QStringLiteral("13")));
    EXPECT_FALSE(recorder.Texts.contains(QStringLiteral("10"))); // on the first page

    // Every odd row band is shaded, counted on each page from its first row.
    QImage image(500, static_cast<int>(height), QImage::Format_RGB32);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        // The image is refilled for each page so the previous page's shading cannot be read as
        // this page's.
        image.fill(Qt::white);
        {
            QPainter p(&image);
            PaintListPage(p, QRectF(0, 0, 500, height), layout, rows, pages[page], static_cast<int>(page), 2, bands);
        }
        for (int i = 0; i < pages[page].Count; ++i) {
            SCOPED_TRACE(i);
            // The sample point is the vertical middle of band i, below the header and column
            // bands. It uses x = 495, close to the right edge of the 500-wide page.
            const int y = static_cast<int>(bands.Header + bands.Columns + (i + 0.5) * bands.Row);
            const bool shaded = image.pixelColor(495, y) != QColor(Qt::white);
            // Bands 0, 2, 4 … are shaded. The second page begins at row 11 and its first band is
            // shaded again, so the alternation restarts on each page.
            EXPECT_EQ(shaded, i % 2 == 0);
        }
    }
}

TEST(ListPrinter, PdfOfALongListHasItsPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TListLayout layout = LightPointListLayout();
    // This printer only supplies page geometry; the PDFs themselves come from the preview.
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    SetListPage(probe, layout);
    EXPECT_EQ(probe.pageLayout().orientation(), QPageLayout::Landscape);
    // The single-argument RowsPerPage gives the row count for the full paint rect. One list of
    // exactly that many rows should fill one page, and one row more should spill onto a second.
    const int perPage = RowsPerPage(probe.pageLayout().paintRectPoints().height());

    struct Case {
        int Rows, Pages;
    };
    for (const Case& c : {Case{perPage, 1}, Case{perPage + 1, 2}}) {
        SCOPED_TRACE(c.Rows);
        TListPreview preview(layout, Rows(c.Rows));
        // "Als PDF speichern" sits in the preview's tool bar, beside print, zoom and the pages.
        auto* bar = preview.findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->actions().contains(preview.SavePdfAction()));
        EXPECT_EQ(preview.SavePdfAction()->text(), QStringLiteral("Als PDF speichern"));
        // Each case writes its own file, so the second case cannot count the first case's pages.
        const QString file = dir.filePath(QStringLiteral("liste-%1.pdf").arg(c.Rows));
        ASSERT_TRUE(preview.SavePdf(file));
        EXPECT_EQ(PdfPages(file), c.Pages);
    }
}

} // namespace
} // namespace kv
