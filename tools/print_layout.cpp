// Prints where every box, level option and output box of every calculator stands, in
// pixels at a resolution (96 dpi unless given), one per line:
//   PROGRAM NAME LEFT TOP WIDTH HEIGHT
// for tests that click real windows of any toolkit.
#include "AllCalculators.h"
#include "WindowLayout.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    const int dpi = argc > 1 ? std::atoi(argv[1]) : StandardDpi;
    for (const NamedCalculator& calculator : AllCalculators()) {
        const WindowLayout layout(calculator.Definition, dpi);
        for (const LayoutElement& element : layout.Elements()) {
            if (element.Kind != ElementKind::Box && element.Kind != ElementKind::LevelOption && element.Kind != ElementKind::Output)
                continue;
            const PixelRect& r = element.Rect;
            std::printf("%.*s %.*s %d %d %d %d\n", int(calculator.Program.size()), calculator.Program.data(),
                        int(element.Name.size()), element.Name.data(), r.Left, r.Top, r.Width, r.Height);
        }
    }
    return 0;
}
