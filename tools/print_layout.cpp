// Prints the shared layout of every calculator at a resolution (96 dpi
// unless given), for tests that click or measure real windows and pages of
// any toolkit:
//   print-layout [DPI]         PROGRAM NAME LEFT TOP WIDTH HEIGHT of every box, level option and output box
//   print-layout DPI all       the same of every element (texts, label-buttons, frames, rules, banner too)
//   print-layout DPI focus     PROGRAM NAME NAME ...: the elements that take the focus, in Tab order
#include "AllCalculators.h"
#include "WindowLayout.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char* argv[])
{
    const int dpi = argc > 1 ? std::atoi(argv[1]) : StandardDpi;
    const std::string_view mode = argc > 2 ? argv[2] : "";
    for (const NamedCalculator& calculator : AllCalculators()) {
        const WindowLayout layout(calculator.Definition, dpi);
        const auto program = calculator.Program;
        if (mode == "focus") {
            std::printf("%.*s", int(program.size()), program.data());
            for (const LayoutElement* element : layout.FocusOrder())
                std::printf(" %.*s", int(element->Name.size()), element->Name.data());
            std::printf("\n");
            continue;
        }
        for (const LayoutElement& element : layout.Elements()) {
            const bool clicked = element.Kind == ElementKind::Box || element.Kind == ElementKind::LevelOption ||
                                 element.Kind == ElementKind::Output;
            if (!clicked && mode != "all")
                continue;
            const PixelRect& r = element.Rect;
            std::printf("%.*s %.*s %d %d %d %d\n", int(program.size()), program.data(), int(element.Name.size()),
                        element.Name.data(), r.Left, r.Top, r.Width, r.Height);
        }
    }
    return 0;
}
