/*
 * Checks the layout as plain numbers, with no window shown: pixel sizes at four resolutions,
 * unique element names, the order of keyboard focus and the choice of font sizes. Positions are
 * defined in twips, 1440 to the inch, and turned into pixels by whole-number division, so the
 * expected values are worked out here with the same rounding down. The font tests pass in a
 * made-up function for a text's width, which makes their results independent of the fonts
 * installed.
 */
#include "Calculators.h"
#include "WindowLayout.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <set>

// The toolkit-free layout every shell realises: sizes at any resolution,
// the label-buttons' frame, names and the keyboard order.
class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void scalesWithTheResolution_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("width");
        for (const QString& name : CalculatorNames()) {
            // The client area is 7050 twips wide: 7050 * 72 / 1440 = 352.5, cut to 352. The other
            // three resolutions divide evenly.
            QTest::newRow(qPrintable(name + " 72")) << name << 72 << 352;
            QTest::newRow(qPrintable(name + " 96")) << name << 96 << 470;
            QTest::newRow(qPrintable(name + " 144")) << name << 144 << 705;
            QTest::newRow(qPrintable(name + " 192")) << name << 192 << 940;
        }
    }
    void scalesWithTheResolution()
    {
        QFETCH(QString, program);
        QFETCH(int, dpi);
        QFETCH(int, width);
        const CalculatorDefinition& definition = DefinitionNamed(program);
        const WindowLayout layout(definition, dpi);
        QCOMPARE(layout.ClientWidth(), width);
        QCOMPARE(layout.ClientHeight(), definition.ClientHeight * dpi / 1440);
        // Also rounded down: 2 pixels at 72 dpi, 3 at 96, 4 at 144 and 6 at 192.
        QCOMPARE(layout.LineThickness(), 3 * dpi / 96);

        const PixelRect reset = layout.Find("Label1")->Face;
        QCOMPARE(reset, (PixelRect{definition.ResetRect.Left * dpi / 1440, definition.ResetRect.Top * dpi / 1440,
                                   855 * dpi / 1440, 255 * dpi / 1440}));
        // The frame's outer pixels (one at 96 dpi, and never none) lie beyond
        // the face, and the label takes clicks on them.
        const int outer = std::max(1, dpi / 96);
        // The division gives 0 at 72 dpi, which max() lifts to 1; it gives 1 at 96 and 144 dpi and
        // 2 at 192. At 96 dpi a face of 57 by 17 pixels so gets a frame of 59 by 19.
        const PixelRect frame = layout.Find("Shape1")->Rect;
        QCOMPARE(frame, (PixelRect{reset.Left - outer, reset.Top - outer, reset.Width + 2 * outer, reset.Height + 2 * outer}));
        QCOMPARE(layout.Find("Label1")->Rect, frame);
        // Rules reach past the right edge.
        for (const LayoutElement& element : layout.Elements())
            if (element.Kind == ElementKind::Rule)
                QVERIFY(element.Rect.Left == 0 && element.Rect.Width >= width);

        std::set<std::string_view> names;
        for (const LayoutElement& element : layout.Elements()) {
            // insert() reports false for a name already in the set. Names must be unique because
            // elements are looked up by them, as Find() does above.
            QVERIFY2(names.insert(element.Name).second, element.Name.data());
            QVERIFY(element.Rect.Width > 0 && element.Rect.Height > 0);
        }
        // Besides flags, levels and rules, the 4 stands for the two label-buttons with a frame
        // each and the 1 for the output box. A banner counts once; without one, a heading and an
        // instruction take its place.
        QCOMPARE(names.size(), definition.Flags.size() + definition.LevelOptions.size() + 4 + definition.RuleTops.size() +
                                   1 + (definition.Banner ? 1 : 2));
    }

    void focusFollowsTabPositions_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("order");
        // The control numbers are deliberately out of step with the expected order, and the output
        // box comes third among the check boxes, so neither sorting by name nor grouping by kind
        // would pass.
        QTest::newRow("dunmerle") << "dunmerle"
                                  << QStringList{"Check6", "Check7", "Text1", "Check5", "Check10", "Check9", "Check4",
                                                 "Check12", "Check11", "Check13"};
    }
    void focusFollowsTabPositions()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, order);
        QStringList got;
        const WindowLayout layout(DefinitionNamed(program));
        for (const LayoutElement* element : layout.FocusOrder())
            got << ToQString(element->Name);
        QCOMPARE(got, order);
    }

    void shrinkingStopsAtTheFirstSizeThatFits()
    {
        // The search starts at the first argument and goes down until the test accepts a size. For
        // 7.5 to be hit exactly, the 0.75 between it and 8.25 must be a whole number of steps. If
        // nothing is accepted, the smallest size comes back although it does not fit.
        QCOMPARE(FittingPointSize(8.25, [](double size) { return size <= 7.5; }), 7.5);
        QCOMPARE(FittingPointSize(8.25, [](double) { return true; }), 8.25);
        QCOMPARE(FittingPointSize(8.25, [](double) { return false; }), SmallestPointSize);
    }

    // The captions' one size and each fixed text's own are the largest that
    // fit: every text fits at the size chosen, and one step up some text of
    // the window would not. Faces of growing width per character and point.
    void chosenSizesAreTheLargestThatFit_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<double>("perPoint");
        for (const QString& name : CalculatorNames())
            for (double perPoint : {0.3, 0.6, 0.75, 0.9, 1.2, 3.0})
                QTest::newRow(qPrintable(name + " " + QString::number(perPoint))) << name << perPoint;
    }
    void chosenSizesAreTheLargestThatFit()
    {
        QFETCH(QString, program);
        QFETCH(double, perPoint);
        const WindowLayout layout(DefinitionNamed(program));
        // Stands in for a real font: ten characters at 8.25 points and 0.6 per point are 49.5,
        // rounded up to 50 pixels. Rounding up keeps a text that overflows by a fraction from
        // counting as fitting.
        const auto width = [perPoint](std::string_view text, double size) {
            return static_cast<int>(std::ceil(static_cast<double>(text.size()) * size * perPoint));
        };
        const int mark = 17;
        const auto captionsFit = [&](double size) {
            // Elements other than boxes and level options count as fitting, since the captions'
            // size does not concern them. The mark's 17 pixels come off the room for the text.
            return std::ranges::all_of(layout.Elements(), [&](const LayoutElement& element) {
                return (element.Kind != ElementKind::Box && element.Kind != ElementKind::LevelOption) ||
                       mark + width(element.Text, size) <= element.Rect.Width;
            });
        };
        const double captions = CaptionPointSize(layout, mark, width);
        // Two checks hold the size from both sides. It may overflow only at the smallest size,
        // where shrinking ends, and it may be followed by a larger size that fits only when it is
        // already the default, which is never exceeded.
        QVERIFY(captionsFit(captions) || captions == SmallestPointSize);
        QVERIFY(captions == FontOf(FontRole::Default).PointSize || !captionsFit(captions + PointSizeStep));
        for (const LayoutElement& element : layout.Elements()) {
            if (element.Kind != ElementKind::LabelButton && element.Kind != ElementKind::Heading &&
                element.Kind != ElementKind::Instruction)
                continue;
            // A label-button's text may fill its whole face, not the larger rectangle that takes
            // clicks. A heading or an instruction loses the margin of 2 pixels, the same number
            // handed to TextPointSize below.
            const int room = element.Kind == ElementKind::LabelButton ? element.Face.Width : element.Rect.Width - 2;
            const double size = TextPointSize(element, 2, width);
            QVERIFY2(width(element.Text, size) <= room || size == SmallestPointSize, element.Name.data());
            QVERIFY2(size == FontOf(element.Font).PointSize || width(element.Text, size + PointSizeStep) > room,
                     element.Name.data());
        }
    }

    // A face in which the level options' captions, not the boxes', are the
    // ones that would be cut: they too set the captions' one size.
    void levelOptionsShrinkTheCaptionsToo()
    {
        const WindowLayout layout(DefinitionNamed("tolvane"));
        std::set<std::string_view> levels;
        for (const LayoutElement& element : layout.Elements())
            if (element.Kind == ElementKind::LevelOption)
                levels.insert(element.Text);
        // Without level options the loop at the end would check nothing and the test would pass
        // emptily.
        QVERIFY(!levels.empty());
        // Widths are told apart by text alone. Ten characters at 8.25 points take 132 pixels in a
        // level's caption but 25 in a box's, so the pressure to shrink comes from the levels; a
        // box with the same caption as a level would be measured wide too.
        const auto width = [&](std::string_view text, double size) {
            return static_cast<int>(std::ceil(static_cast<double>(text.size()) * size * (levels.contains(text) ? 1.6 : 0.3)));
        };
        const int mark = 17;
        const double captions = CaptionPointSize(layout, mark, width);
        // Must be strictly smaller: a size chosen from the narrow box captions alone could stay at
        // the default and cut the levels' texts.
        QVERIFY(captions < FontOf(FontRole::Default).PointSize);
        for (const LayoutElement& element : layout.Elements())
            if (element.Kind == ElementKind::LevelOption)
                QVERIFY2(mark + width(element.Text, captions) <= element.Rect.Width || captions == SmallestPointSize,
                         element.Name.data());
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "tst_window_layout.moc"
